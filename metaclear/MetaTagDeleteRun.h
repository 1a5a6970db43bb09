#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "imageio/CopyNameLedger.h"
#include "model/ImageList.h"
#include "model/ImageListStore.h"
#include "model/KVX_SyncArray.h"
#include "model/ProgressReport.h"

namespace Ombrelic
{

// How the whole-list run tells its page what to show. Each is called on the worker's thread; an
// empty one is skipped.
struct MetaTagDeleteCallbacks {
    ProgressReport progress;
    // Completion box, told how many copies could not be written; returns when it was closed.
    std::function<void(int nFailed)> complete;
};

// The pauses of a run: after showing the dialog, and after every row. The program keeps these
// values; tests shorten them.
struct MetaTagDeleteWaits {
    std::chrono::milliseconds initial{1000};
    std::chrono::milliseconds perRow{300};
};

// The names a run of cleaned copies over these records may take: no copy replaces one of the
// listed pictures, and only a file that was in strSavePath when it was made (an earlier run's
// copy) is replaced (the single command of the page uses it too).
CopyNameLedger LedgerOf(const KVX::KVX_Util::KVX_SyncArray<_IMAGELIST>& records,
                        const std::string& strSavePath);

// The whole-list metadata removal that a page runs on its worker thread. Shows the dialog, waits,
// sets the range to 0..nRows, then for each row i reads record i: a record without metadata only
// counts; one with metadata gets its clean copy (WriteCleanCopy: the file's own bytes without
// their metadata, or the picture decoded again through ImageListStore::Picture, stripped and
// saved, where no such copy fits) as MakeClearFileName(strSavePath, its path),
// or under the next free numbered name where that would replace a listed picture or a copy this
// run wrote before, or a file that came after the run started (CopyNameLedger, PublishCopy); copies
// that could not be decoded or written are counted for the completion box. Then it counts and moves
// the bar. Every row is followed by the per-row wait. After the last row the completion box is
// shown while the dialog is still visible, then the dialog is hidden.
//
// A stop request (std::jthread::request_stop, or any std::stop_source) is honoured between rows
// and during every wait, never in the middle of writing a file; a stopped run hides the dialog
// and shows no completion box. Returns the number of rows passed: nRows for a whole run.
// The records are only read; rows past the last record count without writing anything.
std::int32_t MetaTagDeleteRun(std::stop_token stop, const ImageListStore& images,
                              std::int32_t nRows, const std::string& strSavePath,
                              const MetaTagDeleteCallbacks& callbacks,
                              const MetaTagDeleteWaits& waits = {});

} // namespace Ombrelic
