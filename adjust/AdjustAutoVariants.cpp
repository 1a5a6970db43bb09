#include "AdjustAutoVariants.h"

#include <algorithm>

#include "adjust/AdjustChain.h"
#include "adjust/AdjustFileNames.h"
#include "adjust/AdjustOutputFolder.h"
#include "adjust/AdjustRandom.h"
#include "imageio/SaveCleanImage.h"

namespace Ombrelic
{

int VariantCopiesFromComboIndex(int nIndex)
{
    return std::clamp(nIndex + 1, kMinVariantCopies, kMaxVariantCopies);
}

AdjustRunCounts GenerateAutoVariants(const _IMAGELIST& record, FIBITMAP* picture,
                                     const AutoVariantRequest& request,
                                     const std::string& strSavePath, const AdjustClock& clock,
                                     std::stop_token stop)
{
    AdjustRunCounts counts;
    const std::string folder = MakeAdjustOutputFolder(strSavePath, NowFrom(clock));
    const FreeImageBitmap working = PrepareWorkingBitmap(
        picture, record.bMetaTag != 0, request.bFlip, request.bRotate, request.dAngle);
    const int nCopies = std::clamp(request.nCopies, kMinVariantCopies, kMaxVariantCopies);
    AdjustRandom random(SeedFromTime(NowFrom(clock)));
    const AdjustNameKind kind = request.bFlip ? AdjustNameKind::AutoFlip : AdjustNameKind::Auto;

    for (int k = 1; k <= nCopies && !stop.stop_requested(); ++k) {
        const AdjustDraw draw = DrawAutoVariant(random);
        const FreeImageBitmap copy = CropBitmap(working.get(), draw.nCrop);
        ToneBitmap(copy.get(), draw.dGamma, draw.dBrightness, draw.dContrast);
        if (!copy) {
            ++counts.nNoBitmap;
            continue;
        }
        const auto choose = [&] {
            return ChooseAdjustFileName(kind, folder, record.strFilePath, k, clock);
        };
        if (SaveCleanImage(copy.get(), choose(), choose).bPlaced)
            ++counts.nSaved;
        else
            ++counts.nSaveFailed;
    }
    return counts;
}

} // namespace Ombrelic
