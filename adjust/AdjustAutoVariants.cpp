#include "AdjustAutoVariants.h"

#include <algorithm>

#include "adjust/AdjustChain.h"
#include "adjust/AdjustFileNames.h"
#include "adjust/AdjustOutputFolder.h"
#include "adjust/AdjustRandom.h"
#include "imageio/SaveCleanImage.h"
#include "platform/InOrderWork.h"

namespace Ombrelic
{

int VariantCopiesFromComboIndex(int nIndex)
{
    // Index 2 gives 3 copies; -1, a combo without selection, gives 0 and is raised to 1.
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

    // The values are drawn here, in the copies' order; the copies are cropped, toned and encoded
    // on every core, and take their names and are put in place here again, in the same order.
    struct Made {
        bool bBitmap = false;
        EncodedCleanImage encoded;
    };
    struct Drawn {
        int k = 0;
        AdjustDraw draw;
    };
    const auto order = [&](std::size_t n) {
        return Drawn{static_cast<int>(n) + 1, DrawAutoVariant(random)};
    };
    const auto make = [&](const Drawn& ordered, unsigned) {
        const AdjustDraw& drawn = ordered.draw;
        Made made;
        const FreeImageBitmap copy = CropBitmap(working.get(), drawn.nCrop);
        ToneBitmap(copy.get(), drawn.dGamma, drawn.dBrightness, drawn.dContrast);
        if (!copy)
            return made;
        made.bBitmap = true;
        made.encoded = EncodeCleanImage(
            copy.get(), MakeAdjustFileName(kind, folder, record.strFilePath, ordered.k));
        return made;
    };
    const auto place = [&](std::size_t n, Made& made) {
        if (stop.stop_requested())
            return false;
        if (!made.bBitmap) {
            ++counts.nNoBitmap;
            return true;
        }
        const int k = static_cast<int>(n) + 1;
        const auto choose = [&] {
            return ChooseAdjustFileName(kind, folder, record.strFilePath, k, clock);
        };
        if (PlaceCleanImage(made.encoded, choose(), choose).bPlaced)
            ++counts.nSaved;
        else
            ++counts.nSaveFailed;
        return true;
    };
    const auto copies = static_cast<std::size_t>(nCopies);
    RunPreparedInOrder<Drawn, Made>(copies, std::min(UsableCores(), static_cast<unsigned>(nCopies)),
                                    copies, order, make, place);
    return counts;
}

} // namespace Ombrelic
