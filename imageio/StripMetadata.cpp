/*
 * Copies the bitmap at full size, then clears each metadata model on the copy, so the source keeps
 * its tags.
 */
#include "StripMetadata.h"

#include "model/MetaTagPresence.h"

namespace Ombrelic
{

FreeImageBitmap StripMetadata(FIBITMAP* bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    FreeImageBitmap copy(FreeImage_Copy(bitmap, 0, 0, width, height));
    if (!copy)
        return nullptr;
    for (int model = 0; model < kMetadataModelCount; ++model) {
        const auto mdModel = static_cast<FREE_IMAGE_MDMODEL>(model);
        // A null key deletes the whole model at once; models that hold no tag are skipped.
        if (FreeImage_GetMetadataCount(mdModel, copy.get()) != 0)
            FreeImage_SetMetadata(mdModel, copy.get(), nullptr, nullptr);
    }
    return copy;
}

} // namespace Ombrelic
