#pragma once

namespace Ombrelic
{

// What the copies of one run came to, so that the page can say how many could not be written
// instead of reporting success for all of them.
struct AdjustRunCounts {
    int nSaved = 0;      // files in place
    int nSaveFailed = 0; // the save refused the name or the depth, or the write failed
    int nNoBitmap = 0;   // the chain gave no bitmap (a copy, the rotation or the crop failed)

    int NotWritten() const { return nSaveFailed + nNoBitmap; }
};

} // namespace Ombrelic
