#pragma once

namespace Ombrelic
{

// Has the C library keep the memory of freed pictures for the next one. A camera photo's pixels
// (36 MB) would otherwise be mapped afresh for every picture and faulted in page by page, which
// costs as much as copying them; blocks up to 256 MB now come from the heap and are reused, and
// the heap gives back what lies free at its top beyond 128 MB. Every thread takes them from that
// one heap: a thread's own arena holds at most 64 MB and hands back what it frees, so a picture
// decoded ahead on a worker thread would be faulted in afresh each time. Called once, at start.
void KeepPixelBuffersForReuse();

} // namespace Ombrelic
