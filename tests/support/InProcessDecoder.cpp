/*
 * Wraps the bytes in a FreeImage memory stream, settles the format and loads the picture, giving
 * null as soon as one step fails.
 */
#include "InProcessDecoder.h"

#include <climits>
#include <memory>

namespace OmbrelicTest
{

namespace
{

// Closes the stream on every return path.
struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

} // namespace

Ombrelic::FreeImageBitmap DecodeInProcess(std::string_view bytes, FREE_IMAGE_FORMAT format)
{
    // The size is passed on as an int below, so larger input is refused.
    if (bytes.empty() || bytes.size() > INT_MAX)
        return nullptr;
    // FreeImage only reads the buffer.
    const std::unique_ptr<FIMEMORY, MemoryDeleter> memory(
        FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                             static_cast<DWORD>(bytes.size())));
    if (!memory)
        return nullptr;
    // A format named by the caller is used without looking at the bytes.
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFileTypeFromMemory(memory.get(), static_cast<int>(bytes.size()));
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        return nullptr;
    return Ombrelic::FreeImageBitmap(FreeImage_LoadFromMemory(format, memory.get(), 0));
}

} // namespace OmbrelicTest
