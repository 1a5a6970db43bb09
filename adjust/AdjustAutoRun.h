#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "adjust/AdjustClock.h"
#include "adjust/AdjustFillCrop.h"
#include "adjust/AdjustRandom.h"
#include "adjust/AdjustRunCounts.h"
#include "imageio/FreeCopyName.h"
#include "model/ImageList.h"
#include "model/KVX_SyncArray.h"
#include "model/PictureAhead.h"
#include "model/ProgressReport.h"

namespace Ombrelic
{

// The batch switches "회전적용" (random rotation) and "좌우전환" (flip), read for every copy.
struct AdjustBatchSwitches {
    bool bRotate = false;
    bool bFlip = false;
};

// What a batch came to.
struct AdjustBatchResult {
    std::int32_t nImagesPassed = 0; // images whose copies were all attempted
    AdjustRunCounts counts;
    bool bStopped = false; // ended by a stop request: no completion box was asked for
};

// One copy of a batch as it was made, for a caller that keeps a record of the run: which image and
// copy, the switches and drawn values it was made with, and where it went.
struct AdjustBatchCopy {
    std::int32_t nImage = 0; // index into the job's records
    int k = 0;               // 1 .. copies
    AdjustBatchSwitches switches;
    AdjustDraw draw;
    // The name it was saved under, or was meant to be; empty when the chain gave no bitmap or no
    // name was found (then strReason says why).
    std::string strOutputName;
    bool bSaved = false;
    std::string strReason; // why a copy with a bitmap was not saved
    int nWidth = 0;        // of the copy that was made, the picture's; 0 when there was none
    int nHeight = 0;
};

// How the batch tells its page what to show, and how it reads the switches. Each is called on the
// batch's thread; an empty one is skipped (empty `switches`: both off).
struct AdjustBatchCallbacks {
    ProgressReport progress;
    std::function<AdjustBatchSwitches()> switches;
    std::function<void(const AdjustBatchResult&)> complete; // completion box; returns when closed
    std::function<void(const AdjustBatchCopy&)> copyDone;   // after every copy, written or not
};

// The pauses of a batch (after showing the dialog, after every image) and the clock for the dated
// folder, the seed and the time stamps. The program keeps these; tests shorten the waits and fix
// the clock.
struct AdjustBatchEnvironment {
    std::chrono::milliseconds initialWait{1000};
    std::chrono::milliseconds perImageWait{300};
    AdjustClock clock = SystemAdjustClock;
    // The generator's seed; none: the clock's time, as the page does. Fixed, a run is repeatable.
    std::optional<std::uint32_t> seed;
    // The threads that make the copies; 0: one for every core the process may use. Any number
    // writes the same files under the same names.
    unsigned nWorkers = 0;
    // The name of a copy in its folder, chosen in the copies' order; none: the batch's
    // (ChooseAdjustFileName, Batch number k).
    std::function<ChosenName(const AdjustBatchCopy& made, const std::string& folder)> chooseName;
    // With chooseName: the name a copy is meant to take before it is chosen, whose extension
    // gives the format it is encoded in. Called on the worker threads, so it must only compute.
    std::function<std::string(const AdjustBatchCopy& made, const std::string& folder)> formatName;
    // How many pictures of a whole run are left out before record i of the job (one share of a run
    // split over machines): their copies' values are drawn all the same, with the switches as read
    // then, so that every record gets the values the whole run gives it. None: nothing left out.
    std::vector<std::int32_t> skippedBefore;
    // The corners a rotated copy uncovers: the library's mirroring, or cropped away.
    RotateFill fill = RotateFill::Mirror;
    // Bytes the copies being made side by side may take at once (CopyMemory each); 0: half of
    // what the system can give at the run's start (AvailableMemory). Larger pictures then run on
    // fewer cores at a time; the files are the same.
    std::uint64_t memoryBudget = 0;
};

// What one batch works on: its own copy of the records (the array is not read while the batch
// runs, so rows may come and go in the page meanwhile), where their pictures come from, the
// copies per image and the save folder. The source is called on the run's worker threads,
// several at once, and must stay usable until the run returns: the page stops and joins the run
// before its store goes away.
struct AdjustBatchJob {
    std::vector<_IMAGELIST> records;
    PictureAhead::Source pictures; // null for a record whose file can no longer be decoded
    int nCopies = 3;               // kept within 1 .. 5
    std::string strSavePath;
    // The folder under the dated folder that record i's copies go to ("a/b", made as needed);
    // none, or an empty text: the dated folder itself.
    std::vector<std::string> subfolders;
};

// The records of a page's array, in order, for AdjustBatchJob.
std::vector<_IMAGELIST> SnapshotRecords(const KVX::KVX_Util::KVX_SyncArray<_IMAGELIST>& records);

// The batch over all images ("전체이미지 자동생성") that a page runs on its worker thread:
//  1. the dated folder under the save folder (MakeAdjustOutputFolder), once for the batch;
//  2. show, then the initial wait;
//  3. range 0 .. n and position 0, n = the number of records;
//  4. the generator seeded with the environment's seed, else the clock (its own state, on this
//     thread);
//  5. for every record: its picture (one that cannot be decoded gives no bitmap for any of its
//     copies), a base copy without metadata when the record is marked; for k = 1 .. copies: read
//     the switches, draw (angle when rotating, crop, gamma, brightness, contrast), copy the base,
//     flip, rotate, crop, tone, and save as Batch number k (ChooseAdjustFileName), whole or not at
//     all; a copy whose chain gives no bitmap is skipped; copyDone hears of every copy. Then
//     position i + 1 and the per-image wait.
//     The switches are read, the values drawn, the names chosen, the files put in place and every
//     callback called on the calling thread, in the copies' order; the pictures are decoded and
//     the copies made and encoded on the worker threads, a few copies ahead of the one being
//     placed (and through the waits), so the run writes what a run on one thread writes;
//  6. the completion box with the counts, while the dialog is still shown; then hide.
// A stop request (std::jthread::request_stop, or any std::stop_source) is honoured before each
// copy is put in place and during every wait, never in the middle of writing a file: the copies
// made ahead are dropped, their temporary files removed, and the workers end after the copy in
// hand. A stopped run shows no completion box and still hides the dialog.
AdjustBatchResult AdjustAutoRun(std::stop_token stop, const AdjustBatchJob& job,
                                const AdjustBatchCallbacks& callbacks,
                                const AdjustBatchEnvironment& environment = {});

} // namespace Ombrelic
