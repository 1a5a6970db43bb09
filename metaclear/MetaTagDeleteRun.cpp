/*
 * Goes through the listed records in order and writes a clean copy of each one that has metadata,
 * reporting progress through the caller's callbacks. One name ledger and one read buffer serve the
 * whole run, so each copy's name takes account of the copies before it. A stop request shows up as
 * a wait that returns false, which ends the loop and skips the completion call.
 */
#include "MetaTagDeleteRun.h"

#include <vector>

#include "imageio/CleanCopy.h"
#include "imageio/CopyNameLedger.h"
#include "imageio/MakeClearFileName.h"
#include "model/ReadBuffer.h"
#include "platform/CallIfSet.h"
#include "platform/WaitUnlessStopped.h"

namespace Ombrelic
{

namespace
{

// The record's clean copy (WriteCleanCopy), under the name the ledger gives it; false when none
// was written.
bool WriteCopy(const ImageListStore& images, const _IMAGELIST& record,
               const std::string& strSavePath, CopyNameLedger& names, ReadBuffer& buffer)
{
    const CopyNameParts parts = ClearCopyNameParts(strSavePath, record.strFilePath);
    const auto choose = [&] { return names.Choose(parts); };
    const CleanCopyOutcome outcome =
        WriteCleanCopy(record.strFilePath, choose(), choose, images.Decoder(), buffer,
                       [&] { return images.Picture(record); });
    if (outcome.status != CleanCopyOutcome::Status::Written)
        return false;
    // Records the path the copy really got, which may differ from the first choice. Without it,
    // a/x.jpg and b/x.jpg could be given the same name.
    names.Written(outcome.placed.path);
    return true;
}

} // namespace

CopyNameLedger LedgerOf(const KVX::KVX_Util::KVX_SyncArray<_IMAGELIST>& records,
                        const std::string& strSavePath)
{
    std::vector<std::string> sources;
    // Records without metadata are included, since their files must not be replaced either.
    for (std::int32_t i = 0; i < records.GetCount(); ++i)
        sources.push_back(records.GetAt(i).strFilePath);
    return CopyNameLedger(sources, strSavePath);
}

std::int32_t MetaTagDeleteRun(std::stop_token stop, const ImageListStore& images,
                              std::int32_t nRows, const std::string& strSavePath,
                              const MetaTagDeleteCallbacks& callbacks,
                              const MetaTagDeleteWaits& waits)
{
    const KVX::KVX_Util::KVX_SyncArray<_IMAGELIST>& records = images.Records();
    ReadBuffer buffer; // the source files are read through it, one after another
    Call(callbacks.progress.show);
    CopyNameLedger names = LedgerOf(records, strSavePath);
    std::int32_t nProgressPos = 0;
    int nFailed = 0;
    // A stop during this wait leaves the range unset and skips every row; the dialog is still
    // hidden and 0 is returned.
    bool stopped = !WaitUnlessStopped(stop, waits.initial);
    if (!stopped)
        Call(callbacks.progress.setRange, nRows);

    for (std::int32_t i = 0; i < nRows && !stopped; ++i) {
        // nRows may exceed the number of records, so this is tested before GetAt.
        const bool hasRecord = i < records.GetCount();
        if (hasRecord && records.GetAt(i).bMetaTag != 0) {
            if (!WriteCopy(images, records.GetAt(i), strSavePath, names, buffer))
                ++nFailed;
            ++nProgressPos;
            Call(callbacks.progress.setPos, nProgressPos);
        } else {
            // Counts without moving the bar: if only row 2 has metadata, the first position
            // reported is 3.
            ++nProgressPos;
        }
        // Also runs after the last row, so a stop at that point still suppresses the completion
        // box although every row was passed.
        stopped = !WaitUnlessStopped(stop, waits.perRow);
    }

    if (!stopped)
        Call(callbacks.complete, nFailed);
    Call(callbacks.progress.hide);
    return nProgressPos;
}

} // namespace Ombrelic
