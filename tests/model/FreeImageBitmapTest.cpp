#include <gtest/gtest.h>

#include "model/FreeImageBitmap.h"

// The shared library registers its plugins when it is loaded; nothing in the program calls
// FreeImage_Initialise, so this must hold before any other FreeImage call.
TEST(FreeImageBitmap, FormatPluginsAreReadyWithoutAStartCall)
{
    EXPECT_GT(FreeImage_GetFIFCount(), 0);
    for (FREE_IMAGE_FORMAT format : {FIF_JPEG, FIF_PNG}) {
        EXPECT_TRUE(FreeImage_FIFSupportsReading(format)) << format;
        EXPECT_TRUE(FreeImage_FIFSupportsWriting(format)) << format;
    }
}

TEST(FreeImageBitmap, HolderUnloadsWhatItOwns)
{
    // The leak checker of the sanitizer build fails the run if the holder does not unload.
    Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(8, 8, 24));
    ASSERT_TRUE(bitmap);
    Ombrelic::FreeImageBitmap moved = std::move(bitmap);
    EXPECT_FALSE(bitmap);
    EXPECT_EQ(FreeImage_GetWidth(moved.get()), 8u);
}
