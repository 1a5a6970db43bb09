#pragma once

#include <memory>

#include <FreeImage.h>

namespace Ombrelic
{

// Owns one FreeImage bitmap and unloads it when it goes away.
//
// FreeImage needs no start call here: the shared library registers its format plugins when it is
// loaded (FreeImage_Initialise only matters to a static build), and a test checks that the
// plugins are there before anything else runs.
struct FreeImageBitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

using FreeImageBitmap = std::unique_ptr<FIBITMAP, FreeImageBitmapDeleter>;

// Owns one FreeImage memory stream and closes it when it goes away.
struct FreeImageMemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

using FreeImageMemory = std::unique_ptr<FIMEMORY, FreeImageMemoryDeleter>;

} // namespace Ombrelic
