#include "AdjustAutoRun.h"

#include <algorithm>

#include "adjust/AdjustAutoVariants.h"
#include "adjust/AdjustChain.h"
#include "adjust/AdjustFileNames.h"
#include "adjust/AdjustOutputFolder.h"
#include "adjust/AdjustRandom.h"
#include "metaclear/SaveCleanImage.h"
#include "platform/WaitUnlessStopped.h"

namespace Ombrelic
{

namespace
{

template <typename Callback, typename... Args> void Call(const Callback& callback, Args&&... args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

// One copy of the batch from the base copy of a record.
void WriteBatchCopy(FIBITMAP* base, const std::string& strSourcePath, int k,
                    const AdjustBatchSwitches& switches, const AdjustDraw& draw,
                    const std::string& folder, const AdjustClock& clock, AdjustRunCounts& counts)
{
    const FreeImageBitmap working =
        FlipAndRotate(CopyWholeBitmap(base), switches.bFlip, switches.bRotate, draw.dAngle);
    const FreeImageBitmap copy = CropBitmap(working.get(), draw.nCrop);
    ToneBitmap(copy.get(), draw.dGamma, draw.dBrightness, draw.dContrast);
    if (!copy) {
        ++counts.nNoBitmap;
        return;
    }
    const std::string name =
        ChooseAdjustFileName(AdjustNameKind::Batch, folder, strSourcePath, k, clock);
    if (SaveCleanImage(copy.get(), name))
        ++counts.nSaved;
    else
        ++counts.nSaveFailed;
}

} // namespace

std::vector<_IMAGELIST> SnapshotRecords(const KVX::KVX_Util::KVX_SyncArray<_IMAGELIST>& records)
{
    std::vector<_IMAGELIST> snapshot;
    snapshot.reserve(static_cast<std::size_t>(records.GetCount()));
    for (std::int32_t i = 0; i < records.GetCount(); ++i)
        snapshot.push_back(records.GetAt(i));
    return snapshot;
}

AdjustBatchResult AdjustAutoRun(std::stop_token stop, const AdjustBatchJob& job,
                                const AdjustBatchCallbacks& callbacks,
                                const AdjustBatchEnvironment& environment)
{
    AdjustBatchResult result;
    const AdjustClock& clock = environment.clock;
    const std::string folder = MakeAdjustOutputFolder(job.strSavePath, NowFrom(clock));
    Call(callbacks.show);
    result.bStopped = !WaitUnlessStopped(stop, environment.initialWait);
    const auto nImages = static_cast<std::int32_t>(job.records.size());
    const int nCopies = std::clamp(job.nCopies, kMinVariantCopies, kMaxVariantCopies);
    if (!result.bStopped) {
        Call(callbacks.setRange, nImages);
        Call(callbacks.setPos, 0);
    }
    AdjustRandom random(SeedFromTime(NowFrom(clock)));

    for (std::int32_t i = 0; i < nImages && !result.bStopped; ++i) {
        const _IMAGELIST& record = job.records[static_cast<std::size_t>(i)];
        const FreeImageBitmap base = PrepareWorkingBitmap(record, false, false, 0.0);
        for (int k = 1; k <= nCopies; ++k) {
            if (stop.stop_requested()) {
                result.bStopped = true;
                break;
            }
            const AdjustBatchSwitches switches =
                callbacks.switches ? callbacks.switches() : AdjustBatchSwitches{};
            const AdjustDraw draw = DrawBatchVariant(random, switches.bRotate);
            WriteBatchCopy(base.get(), record.strFilePath, k, switches, draw, folder, clock,
                           result.counts);
        }
        if (result.bStopped)
            break;
        ++result.nImagesPassed;
        Call(callbacks.setPos, result.nImagesPassed);
        result.bStopped = !WaitUnlessStopped(stop, environment.perImageWait);
    }

    if (!result.bStopped)
        Call(callbacks.complete, result);
    Call(callbacks.hide);
    return result;
}

} // namespace Ombrelic
