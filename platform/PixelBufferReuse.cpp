/*
 * Passes three process-wide limits to glibc's mallopt; the shifts by 20 turn megabytes into bytes.
 */
#include "platform/PixelBufferReuse.h"

#include <malloc.h>

namespace Ombrelic
{

void KeepPixelBuffersForReuse()
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_ARENA_MAX, 1);
}

} // namespace Ombrelic
