/*
 * Checks the signal-to-noise ratio of two bitmaps on images small enough to work out by hand:
 * infinite for equal colours, finite for one changed sample, negative where the two cannot be
 * compared.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "adjust/BitmapPsnr.h"
#include "model/FreeImageBitmap.h"

using Ombrelic::BitmapPsnr;
using Ombrelic::FreeImageBitmap;

TEST(BitmapPsnr, IdenticalDifferentAndIncomparableImages)
{
    const FreeImageBitmap a(FreeImage_Allocate(2, 1, 24));
    const FreeImageBitmap b(FreeImage_Allocate(2, 1, 24));
    EXPECT_TRUE(std::isinf(BitmapPsnr(a.get(), b.get())));
    // One of six samples off by 10: mean square 100 / 6.
    FreeImage_GetScanLine(b.get(), 0)[4] = 10;
    // 65025 * 6 / 100 is 3901.5, which gives about 35.91 decibels.
    EXPECT_NEAR(BitmapPsnr(a.get(), b.get()), 10.0 * std::log10(255.0 * 255.0 * 6.0 / 100.0), 1e-9);
    // A 32-bit image compares by its colour only.
    const FreeImageBitmap c(FreeImage_Allocate(2, 1, 32));
    EXPECT_TRUE(std::isinf(BitmapPsnr(a.get(), c.get())));

    const FreeImageBitmap wide(FreeImage_Allocate(3, 1, 24));
    EXPECT_LT(BitmapPsnr(a.get(), wide.get()), 0.0);
    EXPECT_LT(BitmapPsnr(a.get(), nullptr), 0.0);
}
