/*
 * Takes one picture through the whole manual command: it settles the folder, builds the altered
 * bitmap in memory, and only then chooses a name and saves under it.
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
    // SaveCleanImage gets a first name and also this callable, so it can ask again. Each call
    // probes the folder and may read the clock afresh; 0 is passed because manual names carry no
    // number.
    const auto choose = [&] {
        return ChooseAdjustFileName(kind, folder, record.strFilePath, 0, clock);
    };
    PublishedCopy saved = SaveCleanImage(copy.get(), choose(), choose);
    return {saved.bPlaced ? AdjustCopyOutcome::Saved : AdjustCopyOutcome::SaveFailed,
            std::move(saved.path)};
}

} // namespace Ombrelic
