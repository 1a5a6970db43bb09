#pragma once

#include <stop_token>
#include <string>

#include "adjust/AdjustClock.h"
#include "adjust/AdjustRunCounts.h"
#include <FreeImage.h>

#include "model/ImageList.h"

namespace Ombrelic
{

// Copies per image that the count combos offer ("1장" .. "5장").
constexpr int kMinVariantCopies = 1;
constexpr int kMaxVariantCopies = 5;

// The count combo's selection as a number of copies: index + 1, kept within 1 .. 5.
int VariantCopiesFromComboIndex(int nIndex);

// The controls that the automatic variants read: the flip check box (honoured even while the
// page has it disabled), the rotation check box with its angle, and the count combo.
struct AutoVariantRequest {
    bool bFlip = false;
    bool bRotate = false;
    double dAngle = 0.0;
    int nCopies = 3; // kept within 1 .. 5
};

// Automatic variants of one record ("이미지생성" with automatic generation on), from its picture
// (its decoded pixels; null: every copy counts as without bitmap): the dated folder under
// strSavePath, one working bitmap (flip, rotation, metadata removal), the generator seeded
// with the clock, then for k = 1 .. nCopies: draw gamma, brightness, contrast and crop, crop the
// working bitmap, tone the result and save it as Auto or AutoFlip number k (ChooseAdjustFileName),
// whole or not at all. A copy whose chain gives no bitmap is skipped. The values are drawn, and
// the names chosen, in the copies' order on the calling thread; the copies are made and encoded
// on every core meanwhile. A stop request is honoured before each copy is put in place: the
// copies made ahead are dropped. The page shows "변경 이미지 저장완료!" when every copy was saved,
// and the number of copies not written otherwise.
AdjustRunCounts GenerateAutoVariants(const _IMAGELIST& record, FIBITMAP* picture,
                                     const AutoVariantRequest& request,
                                     const std::string& strSavePath,
                                     const AdjustClock& clock = SystemAdjustClock,
                                     std::stop_token stop = {});

} // namespace Ombrelic
