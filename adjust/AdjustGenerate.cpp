/*
 * Makes and saves one altered copy with the values set by hand: folder first, then the whole
 * bitmap chain, then the name and the save.
 */
#include "AdjustGenerate.h"

#include "adjust/AdjustChain.h"
#include "adjust/AdjustFileNames.h"
#include "adjust/AdjustOutputFolder.h"
#include "imageio/SaveCleanImage.h"

namespace Ombrelic
{

AdjustGenerateResult GenerateAdjustedCopy(const _IMAGELIST& record, FIBITMAP* picture,
                                          const AdjustSettings& settings,
                                          const std::string& strSavePath, const AdjustClock& clock)
{
    const std::string folder = MakeAdjustOutputFolder(strSavePath, NowFrom(clock));
    const FreeImageBitmap copy = MakeAdjustedBitmap(picture, record.bMetaTag != 0, settings);
    if (!copy)
        return {AdjustCopyOutcome::NoBitmap, {}};
    const AdjustNameKind kind =
        settings.bFlip ? AdjustNameKind::ManualFlip : AdjustNameKind::Manual;
    // The 0 is only a filler, as manual names carry no number. The name is chosen after the bitmap
    // exists, so a failed chain returns without one.
    std::string name = ChooseAdjustFileName(kind, folder, record.strFilePath, 0, clock);
    const bool saved = SaveCleanImage(copy.get(), name);
    return {saved ? AdjustCopyOutcome::Saved : AdjustCopyOutcome::SaveFailed, std::move(name)};
}

} // namespace Ombrelic
