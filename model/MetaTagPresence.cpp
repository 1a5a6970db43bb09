/*
 * Asks FreeImage for each model's tag count and stops at the first that is not zero.
 */
#include "MetaTagPresence.h"

namespace Ombrelic
{

int HasMetaTag(FIBITMAP* bitmap)
{
    if (bitmap == nullptr)
        return 0;
    for (int model = 0; model < kMetadataModelCount; ++model) {
        if (FreeImage_GetMetadataCount(static_cast<FREE_IMAGE_MDMODEL>(model), bitmap) != 0)
            return 1;
    }
    return 0;
}

} // namespace Ombrelic
