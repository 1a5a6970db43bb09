/*
 * Makes small bitmaps of a chosen pixel format and boils down what a bitmap carries besides its
 * pixels to one string. The edge crop tests draw into the first and compare the second between two
 * results, so a lost resolution or tag shows up as a plain text difference.
 */
#include "BitmapTraits.h"

namespace OmbrelicTest
{

const char* Name(Depth depth)
{
    switch (depth) {
    case Depth::Grey:
        return "grey";
    case Depth::Palette:
        return "palette";
    case Depth::Rgb:
        return "24-bit";
    default:
        return "32-bit";
    }
}

Ombrelic::FreeImageBitmap BitmapOfDepth(int width, int height, Depth depth)
{
    // Grey and Palette are both 8-bit and differ just in the palette filled in below.
    const int bpp = depth == Depth::Rgb ? 24 : depth == Depth::Rgba ? 32 : 8;
    Ombrelic::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, bpp));
    if (!bitmap)
        return bitmap;
    if (bpp == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<BYTE>(i);
            // The casts wrap at 256: for Palette, entry 40 is {215, 24, 20, 0}, since 40 * 7 = 280
            // leaves 24.
            palette[i] = depth == Depth::Grey
                             ? RGBQUAD{level, level, level, 0}
                             : RGBQUAD{static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7),
                                       static_cast<BYTE>(i / 2), 0};
        }
    }
    // The two resolutions differ, so a step that swapped the axes would change the Traits line.
    FreeImage_SetDotsPerMeterX(bitmap.get(), 2835);
    FreeImage_SetDotsPerMeterY(bitmap.get(), 3937);
    return bitmap;
}

// Needs a real bitmap, as the profile size is read straight through the returned pointer. Pixel
// values are not covered and must be compared separately.
std::string Traits(FIBITMAP* bitmap)
{
    std::string traits = std::to_string(FreeImage_GetWidth(bitmap)) + "x" +
                         std::to_string(FreeImage_GetHeight(bitmap)) + " bpp " +
                         std::to_string(FreeImage_GetBPP(bitmap)) + " colours " +
                         std::to_string(FreeImage_GetColorsUsed(bitmap)) + " colour type " +
                         std::to_string(FreeImage_GetColorType(bitmap)) + " masks " +
                         std::to_string(FreeImage_GetRedMask(bitmap)) + "/" +
                         std::to_string(FreeImage_GetBlueMask(bitmap)) + " dpm " +
                         std::to_string(FreeImage_GetDotsPerMeterX(bitmap)) + "/" +
                         std::to_string(FreeImage_GetDotsPerMeterY(bitmap)) + " transparency " +
                         std::to_string(FreeImage_GetTransparencyCount(bitmap)) + "/" +
                         std::to_string(FreeImage_IsTransparent(bitmap)) + " icc " +
                         std::to_string(FreeImage_GetICCProfile(bitmap)->size) + " background " +
                         std::to_string(FreeImage_HasBackgroundColor(bitmap)) + " tags";
    // Tags are counted per model, so a changed value with the same count gives the same line.
    for (int model = 0; model < 12; ++model)
        traits += " " + std::to_string(FreeImage_GetMetadataCount(
                            static_cast<FREE_IMAGE_MDMODEL>(model), bitmap));
    return traits;
}

} // namespace OmbrelicTest
