#pragma once

#include <string>

#include "adjust/AdjustClock.h"
#include "adjust/AdjustSettings.h"
#include <FreeImage.h>

#include "model/ImageList.h"

namespace Ombrelic
{

// What became of one copy.
enum class AdjustCopyOutcome {
    Saved,      // the file is in place
    NoBitmap,   // a copy, the rotation or the crop gave no bitmap: nothing was written
    SaveFailed, // the name's format is unknown, cannot write or cannot hold the depth, or the
                // write failed: nothing was written
};

struct AdjustGenerateResult {
    AdjustCopyOutcome outcome = AdjustCopyOutcome::NoBitmap;
    std::string strFileName; // the name written or tried; empty for NoBitmap
};

// Generate by hand ("이미지생성" with automatic generation off): one altered copy of the record's
// picture (its decoded pixels; null gives NoBitmap) with the given values, in the dated folder
// under strSavePath (MakeAdjustOutputFolder, made first, also when the copy then fails), named
// Manual or ManualFlip (ChooseAdjustFileName) and saved with the checks of SaveCleanImage, whole or
// not at all. The page shows "저장 실패" for NoBitmap, "변경 이미지 저장실패!" for SaveFailed and
// "변경 이미지 저장완료!" for Saved.
AdjustGenerateResult GenerateAdjustedCopy(const _IMAGELIST& record, FIBITMAP* picture,
                                          const AdjustSettings& settings,
                                          const std::string& strSavePath,
                                          const AdjustClock& clock = SystemAdjustClock);

} // namespace Ombrelic
