#pragma once

namespace Ombrelic
{

// Has the C library keep the memory of freed pictures for the next one. A camera photo's pixels
// (36 MB) would otherwise be mapped afresh for every picture and faulted in page by page, which
// costs as much as copying them; blocks up to 256 MB now come from the heap and are reused, and
// the heap gives back what lies free at its top beyond 128 MB. Called once, at start.
void KeepPixelBuffersForReuse();

} // namespace Ombrelic
