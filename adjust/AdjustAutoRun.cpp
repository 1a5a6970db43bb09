#include "AdjustAutoRun.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "adjust/AdjustAutoVariants.h"
#include "adjust/AdjustChain.h"
#include "adjust/AdjustFileNames.h"
#include "adjust/AdjustOutputFolder.h"
#include "adjust/AdjustRandom.h"
#include "imageio/SaveCleanImage.h"
#include "platform/CallIfSet.h"
#include "platform/InOrderWork.h"
#include "platform/MemoryBudget.h"
#include "platform/WaitUnlessStopped.h"

namespace Ombrelic
{

namespace
{

// A record's base copy without metadata, made by the first of its copies that a worker takes up
// (the picture decoded then), shared by its other copies and let go of after the last of them.
class RecordBase
{
  public:
    RecordBase(const _IMAGELIST& record, const PictureAhead::Source& pictures)
        : m_record(record), m_pictures(pictures)
    {
    }

    // Null when the picture can no longer be decoded or the copy fails.
    FIBITMAP* Get()
    {
        std::call_once(m_once, [this] {
            if (const SharedPicture picture = m_pictures ? m_pictures(m_record) : nullptr)
                m_base =
                    PrepareWorkingBitmap(picture->get(), m_record.bMetaTag != 0, false, false, 0.0);
        });
        return m_base.get();
    }

  private:
    const _IMAGELIST& m_record;
    const PictureAhead::Source& m_pictures;
    std::once_flag m_once;
    FreeImageBitmap m_base;
};

// A copy as the run's thread orders it, in the copies' order: its switches and draws, the base it
// is made from and its folder. No base: the run was stopped before it, and nothing was read.
struct BatchCopyOrder {
    AdjustBatchCopy made;
    std::shared_ptr<RecordBase> base;
    std::string folder;
};

// A copy made and encoded on a worker, waiting for its name.
struct BatchCopyWritten {
    AdjustBatchCopy made;
    std::string folder;
    bool bBitmap = false; // the chain gave a bitmap
    EncodedCleanImage encoded;
};

// One copy of the batch from the base copy of a record, encoded beside the name it is to take;
// the name is chosen, and the file put in place, in the copies' order (PlaceBatchCopy). The
// worker's workspace lends the rotation its memory and takes the bitmaps back for the next copy.
BatchCopyWritten WriteBatchCopy(FIBITMAP* base, const std::string& strSourcePath,
                                BatchCopyOrder& order, const AdjustBatchEnvironment& environment,
                                ChainWorkspace& workspace)
{
    BatchCopyWritten written{std::move(order.made), std::move(order.folder), false, {}};
    AdjustBatchCopy& made = written.made;
    const AdjustDraw& draw = made.draw;
    FreeImageBitmap working = PrepareWorkingBitmap(base, false, made.switches.bFlip,
                                                   made.switches.bRotate, draw.dAngle, workspace);
    if (made.switches.bRotate && environment.fill == RotateFill::Crop)
        working = FillCropBitmap(working.get(), draw.dAngle);
    FreeImageBitmap copy = CropWorkingBitmap(std::move(working), draw.nCrop, &workspace);
    ToneBitmap(copy.get(), draw.dGamma, draw.dBrightness, draw.dContrast, workspace.nThreads);
    if (!copy)
        return written;
    written.bBitmap = true;
    made.nWidth = static_cast<int>(FreeImage_GetWidth(copy.get()));
    made.nHeight = static_cast<int>(FreeImage_GetHeight(copy.get()));
    const std::string formatName =
        environment.chooseName && environment.formatName
            ? environment.formatName(made, written.folder)
            : MakeAdjustFileName(AdjustNameKind::Batch, written.folder, strSourcePath, made.k);
    written.encoded = EncodeCleanImage(copy.get(), formatName);
    workspace.scratch.Recycle(std::move(copy));
    return written;
}

// Half of what the system can give now; without a word from it, no bound.
std::uint64_t DefaultMemoryBudget()
{
    const std::optional<std::uint64_t> available = AvailableMemory();
    return available ? std::max<std::uint64_t>(*available / 2, 1) : UINT64_MAX;
}

// Names a written copy and puts it in place, whole or not at all; fills in where it went.
void PlaceBatchCopy(BatchCopyWritten& written, const std::string& strSourcePath,
                    const AdjustBatchEnvironment& environment, AdjustRunCounts& counts)
{
    AdjustBatchCopy& made = written.made;
    if (!written.bBitmap) {
        ++counts.nNoBitmap;
        return;
    }
    const auto choose = [&] {
        if (environment.chooseName)
            return environment.chooseName(made, written.folder);
        return ChooseAdjustFileName(AdjustNameKind::Batch, written.folder, strSourcePath, made.k,
                                    environment.clock);
    };
    PublishedCopy saved = PlaceCleanImage(written.encoded, choose(), choose);
    made.strOutputName = std::move(saved.path);
    made.strReason = std::move(saved.reason);
    made.bSaved = saved.bPlaced;
    if (made.bSaved)
        ++counts.nSaved;
    else
        ++counts.nSaveFailed;
}

// The values of the copies of the pictures a whole run has before record i and this share of it
// leaves out, drawn and let go of so that record i gets the values the whole run gives it.
void DrawSkippedCopies(AdjustRandom& random, const AdjustBatchCallbacks& callbacks,
                       const AdjustBatchEnvironment& environment, std::int32_t i, int nCopies)
{
    const auto index = static_cast<std::size_t>(i);
    const std::int32_t nSkipped =
        index < environment.skippedBefore.size() ? environment.skippedBefore[index] : 0;
    for (std::int64_t n = 0; n < std::int64_t{nSkipped} * nCopies; ++n) {
        const AdjustBatchSwitches switches =
            callbacks.switches ? callbacks.switches() : AdjustBatchSwitches{};
        DrawBatchVariant(random, switches.bRotate);
    }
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
    if (result.bStopped) {
        Call(callbacks.progress.hide);
        return result;
    }

    // Copy n is copy k = n % copies + 1 of record n / copies. The switches are read and the
    // values drawn here, on this thread, in the copies' order; the copies are made on every core;
    // each takes its name, is put in place and reported here again, in the same order.
    const auto copies = static_cast<std::size_t>(nCopies);
    const auto recordOf = [&](std::size_t n) { return static_cast<std::int32_t>(n / copies); };
    const auto pathOf = [&](std::size_t n) -> const std::string& {
        return job.records[n / copies].strFilePath;
    };
    const unsigned nWorkers = environment.nWorkers != 0 ? environment.nWorkers : UsableCores();
    // One workspace a worker; the copies run side by side, so each chain keeps to one thread.
    std::vector<ChainWorkspace> workspaces(nWorkers);
    for (ChainWorkspace& workspace : workspaces)
        workspace.nThreads = 1;
    // Copies of large pictures each take much memory (a rotation's plane is eight bytes a
    // sample): as many run at once as the budget holds, and a worker keeps no more than its share
    // of it between copies, so that all of it stays within twice the budget.
    MemoryBudget budget(environment.memoryBudget != 0 ? environment.memoryBudget
                                                      : DefaultMemoryBudget());
    const std::uint64_t keptShare = budget.Total() / nWorkers;
    std::shared_ptr<RecordBase> base; // of the record whose copies are being ordered
    auto order = [&](std::size_t n) {
        BatchCopyOrder ordered;
        ordered.made.nImage = recordOf(n);
        ordered.made.k = static_cast<int>(n % copies) + 1;
        if (stop.stop_requested())
            return ordered; // the run ends before this copy
        if (ordered.made.k == 1) {
            base = std::make_shared<RecordBase>(job.records[n / copies], job.pictures);
            DrawSkippedCopies(random, callbacks, environment, ordered.made.nImage, nCopies);
        }
        ordered.base = base;
        if (ordered.made.k == nCopies)
            base.reset();
        ordered.folder = RecordFolder(folder, job, ordered.made.nImage);
        ordered.made.switches = callbacks.switches ? callbacks.switches() : AdjustBatchSwitches{};
        ordered.made.draw = DrawBatchVariant(random, ordered.made.switches.bRotate);
        return ordered;
    };
    auto make = [&](BatchCopyOrder& ordered, unsigned worker) {
        if (!ordered.base)
            return BatchCopyWritten{std::move(ordered.made), {}, false, {}};
        const auto i = static_cast<std::size_t>(ordered.made.nImage);
        FIBITMAP* picture = ordered.base->Get();
        ChainWorkspace& workspace = workspaces[worker];
        const MemoryBudget::Ticket ticket =
            budget.Take(ChainMemory(picture, ordered.made.switches.bRotate));
        BatchCopyWritten written =
            WriteBatchCopy(picture, job.records[i].strFilePath, ordered, environment, workspace);
        if (workspace.scratch.KeptBytes() > keptShare)
            workspace.scratch.Release();
        return written;
    };
    auto place = [&](std::size_t n, BatchCopyWritten& written) {
        if (stop.stop_requested()) {
            result.bStopped = true;
            return false;
        }
        PlaceBatchCopy(written, pathOf(n), environment, result.counts);
        Call(callbacks.copyDone, written.made);
        if (written.made.k < nCopies)
            return true;
        ++result.nImagesPassed;
        Call(callbacks.progress.setPos, result.nImagesPassed);
        result.bStopped = !WaitUnlessStopped(stop, environment.perImageWait);
        return !result.bStopped;
    };
    // A few copies ahead of the one being placed: enough to keep every core busy through the
    // waits, while a copy waiting for its name holds an encoded file, not a bitmap.
    const std::size_t window = 2 * std::size_t{nWorkers} + copies;
    RunPreparedInOrder<BatchCopyOrder, BatchCopyWritten>(static_cast<std::size_t>(nImages) * copies,
                                                         nWorkers, window, order, make, place);

    if (!result.bStopped)
        Call(callbacks.complete, result);
    Call(callbacks.progress.hide);
    return result;
}

} // namespace Ombrelic
