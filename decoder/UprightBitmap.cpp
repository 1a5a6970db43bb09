/*
 * Turns a bitmap the way its EXIF orientation asks. The tag is checked first; values 2 to 4 are
 * mirrored in place, while 5 to 8 go through a rotated copy that is given what the rotation leaves
 * behind. When that copy cannot be made, the picture comes back as it was.
 */
#include "decoder/UprightBitmap.h"

#include <algorithm>

namespace Ombrelic
{

namespace
{

constexpr WORD kOrientationTag = 0x0112;

// A quarter turn: clockwise for `clockwise`, else counter-clockwise (FreeImage turns
// counter-clockwise for positive angles). The parts the library does not carry over to the new
// bitmap are copied by hand.
FreeImageBitmap QuarterTurn(FIBITMAP* bitmap, bool clockwise)
{
    FreeImageBitmap turned(FreeImage_Rotate(bitmap, clockwise ? -90.0 : 90.0, nullptr));
    if (!turned)
        return nullptr;
    FIBITMAP* out = turned.get();
    FreeImage_CloneMetadata(out, bitmap);
    if (FreeImage_GetPalette(bitmap) != nullptr && FreeImage_GetPalette(out) != nullptr &&
        FreeImage_GetColorsUsed(bitmap) == FreeImage_GetColorsUsed(out))
        std::copy_n(FreeImage_GetPalette(bitmap), FreeImage_GetColorsUsed(bitmap),
                    FreeImage_GetPalette(out));
    if (FreeImage_GetTransparencyCount(bitmap) != 0)
        FreeImage_SetTransparencyTable(out, FreeImage_GetTransparencyTable(bitmap),
                                       static_cast<int>(FreeImage_GetTransparencyCount(bitmap)));
    // Comes after the table, because setting a table changes this flag as well.
    FreeImage_SetTransparent(out, FreeImage_IsTransparent(bitmap));
    RGBQUAD background;
    if (FreeImage_GetBackgroundColor(bitmap, &background))
        FreeImage_SetBackgroundColor(out, &background);
    FreeImage_SetDotsPerMeterX(out, FreeImage_GetDotsPerMeterX(bitmap));
    FreeImage_SetDotsPerMeterY(out, FreeImage_GetDotsPerMeterY(bitmap));
    const FIICCPROFILE* icc = FreeImage_GetICCProfile(bitmap);
    if (icc != nullptr && icc->data != nullptr && icc->size != 0) {
        FIICCPROFILE* copy = FreeImage_CreateICCProfile(out, icc->data, icc->size);
        // A copy that lost its colour profile would show other colours, so it is given up and the
        // caller keeps the unturned picture.
        if (copy == nullptr)
            return nullptr;
        copy->flags = icc->flags;
    }
    return turned;
}

} // namespace

int ExifOrientation(FIBITMAP* bitmap)
{
    FITAG* tag = nullptr;
    if (bitmap == nullptr || !FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "Orientation", &tag) ||
        tag == nullptr)
        return 1;
    // The value is read as a WORD below, so the tag must hold at least one 16-bit number.
    if (FreeImage_GetTagID(tag) != kOrientationTag || FreeImage_GetTagType(tag) != FIDT_SHORT ||
        FreeImage_GetTagCount(tag) < 1 || FreeImage_GetTagLength(tag) < sizeof(WORD) ||
        FreeImage_GetTagValue(tag) == nullptr)
        return 1;
    const WORD value = *static_cast<const WORD*>(FreeImage_GetTagValue(tag));
    return value >= 1 && value <= 8 ? value : 1;
}

// Takes the bitmap over and returns it or its turned copy; null comes back as null. The
// orientation tag stays in the metadata, so a second pass would turn the picture again.
FreeImageBitmap UprightBitmap(FreeImageBitmap bitmap)
{
    const int orientation = ExifOrientation(bitmap.get());
    if (orientation == 1)
        return bitmap;
    FIBITMAP* source = bitmap.get();
    switch (orientation) {
    case 2:
        FreeImage_FlipHorizontal(source);
        return bitmap;
    case 3:
        FreeImage_FlipHorizontal(source);
        FreeImage_FlipVertical(source);
        return bitmap;
    case 4:
        FreeImage_FlipVertical(source);
        return bitmap;
    default:
        break;
    }
    // 5 and 6 turn clockwise, 7 and 8 counter-clockwise; 5 and 7 then mirror.
    FreeImageBitmap turned = QuarterTurn(source, orientation == 5 || orientation == 6);
    if (!turned)
        return bitmap;
    // For 5 this swaps rows and columns: in a picture three rows high, the pixel at row 0, column
    // 2 turns to row 2, column 2, then mirrors to row 2, column 0.
    if (orientation == 5 || orientation == 7)
        FreeImage_FlipHorizontal(turned.get());
    return turned;
}

} // namespace Ombrelic
