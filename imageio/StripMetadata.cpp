/*
 * Empties a bitmap's metadata models, either on a fresh copy or on the bitmap handed over.
 */
#include "StripMetadata.h"

#include "model/MetaTagPresence.h"

namespace Ombrelic
{

namespace
{

void EmptyMetadataModels(FIBITMAP* bitmap)
{
    for (int model = 0; model < kMetadataModelCount; ++model) {
        const auto mdModel = static_cast<FREE_IMAGE_MDMODEL>(model);
        // With key and tag both null, FreeImage drops the whole model, not one tag.
        if (FreeImage_GetMetadataCount(mdModel, bitmap) != 0)
            FreeImage_SetMetadata(mdModel, bitmap, nullptr, nullptr);
    }
}

} // namespace

FreeImageBitmap StripMetadata(FIBITMAP* bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    FreeImageBitmap copy(FreeImage_Copy(bitmap, 0, 0, width, height));
    if (!copy)
        return nullptr;
    EmptyMetadataModels(copy.get());
    return copy;
}

FreeImageBitmap StripMetadataInPlace(FreeImageBitmap bitmap)
{
    // FreeImage_Copy gives null for a header-only bitmap, so refusing one here keeps both
    // functions alike.
    if (!bitmap || !FreeImage_HasPixels(bitmap.get()))
        return nullptr;
    EmptyMetadataModels(bitmap.get());
    // The thumbnail belongs to no metadata model, so emptying those leaves it attached.
    FreeImage_SetThumbnail(bitmap.get(), nullptr);
    return bitmap;
}

} // namespace Ombrelic
