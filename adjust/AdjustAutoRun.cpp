#include "AdjustAutoRun.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "adjust/AdjustAutoVariants.h"
#include "adjust/AdjustChain.h"
#include "adjust/AdjustFileNames.h"
#include "adjust/AdjustOutputFolder.h"
#include "adjust/AdjustRandom.h"
#include "imageio/SaveCleanImage.h"
#include "platform/CallIfSet.h"
#include "platform/WaitUnlessStopped.h"

namespace Ombrelic
{

namespace
{

// One copy of the batch from the base copy of a record; fills in where it went.
void WriteBatchCopy(FIBITMAP* base, const AdjustBatchJob& job,
                    const AdjustBatchEnvironment& environment, const std::string& folder,
                    AdjustBatchCopy& made, AdjustRunCounts& counts)
{
    const std::string& strSourcePath =
        job.records[static_cast<std::size_t>(made.nImage)].strFilePath;
    const AdjustDraw& draw = made.draw;
    FreeImageBitmap working = FlipAndRotate(CopyWholeBitmap(base), made.switches.bFlip,
                                            made.switches.bRotate, draw.dAngle);
    if (made.switches.bRotate && environment.fill == RotateFill::Crop)
        working = FillCropBitmap(working.get(), draw.dAngle);
    const FreeImageBitmap copy = CropBitmap(working.get(), draw.nCrop);
    ToneBitmap(copy.get(), draw.dGamma, draw.dBrightness, draw.dContrast);
    if (!copy) {
        ++counts.nNoBitmap;
        return;
    }
    made.nWidth = static_cast<int>(FreeImage_GetWidth(copy.get()));
    made.nHeight = static_cast<int>(FreeImage_GetHeight(copy.get()));
    const auto choose = [&] {
        if (environment.chooseName)
            return environment.chooseName(made, folder);
        return ChooseAdjustFileName(AdjustNameKind::Batch, folder, strSourcePath, made.k,
                                    environment.clock);
    };
    PublishedCopy saved = SaveCleanImage(copy.get(), choose(), choose);
    made.strOutputName = std::move(saved.path);
    made.strReason = std::move(saved.reason);
    made.bSaved = saved.bPlaced;
    if (made.bSaved)
        ++counts.nSaved;
    else
        ++counts.nSaveFailed;
}

// Where record i's copies go: the dated folder, or its subfolder for the record (made when
// missing; a save there fails with the system's reason when it cannot be).
std::string RecordFolder(const std::string& folder, const AdjustBatchJob& job, std::int32_t i)
{
    const auto index = static_cast<std::size_t>(i);
    if (index >= job.subfolders.size() || job.subfolders[index].empty())
        return folder;
    const std::string path = folder + "/" + job.subfolders[index];
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return path;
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
    Call(callbacks.progress.show);
    result.bStopped = !WaitUnlessStopped(stop, environment.initialWait);
    const auto nImages = static_cast<std::int32_t>(job.records.size());
    const int nCopies = std::clamp(job.nCopies, kMinVariantCopies, kMaxVariantCopies);
    if (!result.bStopped) {
        Call(callbacks.progress.setRange, nImages);
        Call(callbacks.progress.setPos, 0);
    }
    AdjustRandom random(environment.seed.value_or(SeedFromTime(NowFrom(clock))));

    PictureAhead pictures(job.pictures);
    for (std::int32_t i = 0; i < nImages && !result.bStopped; ++i) {
        const _IMAGELIST& record = job.records[static_cast<std::size_t>(i)];
        const _IMAGELIST* next =
            i + 1 < nImages ? &job.records[static_cast<std::size_t>(i) + 1] : nullptr;
        // The pictures a whole run has before this one and this share leaves out draw their values
        // all the same.
        const auto index = static_cast<std::size_t>(i);
        const std::int32_t nSkipped =
            index < environment.skippedBefore.size() ? environment.skippedBefore[index] : 0;
        for (std::int64_t n = 0; n < std::int64_t{nSkipped} * nCopies; ++n) {
            const AdjustBatchSwitches switches =
                callbacks.switches ? callbacks.switches() : AdjustBatchSwitches{};
            DrawBatchVariant(random, switches.bRotate);
        }
        FreeImageBitmap base;
        if (const SharedPicture picture = pictures.Take(record, next))
            base = PrepareWorkingBitmap(picture->get(), record.bMetaTag != 0, false, false, 0.0);
        for (int k = 1; k <= nCopies; ++k) {
            if (stop.stop_requested()) {
                result.bStopped = true;
                break;
            }
            AdjustBatchCopy made;
            made.nImage = i;
            made.k = k;
            made.switches = callbacks.switches ? callbacks.switches() : AdjustBatchSwitches{};
            made.draw = DrawBatchVariant(random, made.switches.bRotate);
            WriteBatchCopy(base.get(), job, environment, RecordFolder(folder, job, i), made,
                           result.counts);
            Call(callbacks.copyDone, made);
        }
        if (result.bStopped)
            break;
        ++result.nImagesPassed;
        Call(callbacks.progress.setPos, result.nImagesPassed);
        result.bStopped = !WaitUnlessStopped(stop, environment.perImageWait);
    }

    if (!result.bStopped)
        Call(callbacks.complete, result);
    Call(callbacks.progress.hide);
    return result;
}

} // namespace Ombrelic
