#include "MetaTagDeleteRun.h"

#include <vector>

#include "imageio/CopyNameLedger.h"
#include "imageio/MakeClearFileName.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "model/PictureAhead.h"
#include "platform/CallIfSet.h"
#include "platform/WaitUnlessStopped.h"

namespace Ombrelic
{

namespace
{

bool WriteCleanCopy(const SharedPicture& picture, const _IMAGELIST& record,
                    const std::string& strSavePath, CopyNameLedger& names)
{
    if (!picture)
        return false;
    const FreeImageBitmap copy = StripMetadata(picture->get());
    if (!copy)
        return false;
    const CopyNameParts parts = ClearCopyNameParts(strSavePath, record.strFilePath);
    const auto choose = [&] { return names.Choose(parts); };
    const PublishedCopy saved = SaveCleanImage(copy.get(), choose(), choose);
    if (!saved.bPlaced)
        return false;
    names.Written(saved.path);
    return true;
}

// The next record after row i, within the first nRows, that will be written.
const _IMAGELIST* NextMarked(const KVX::KVX_Util::KVX_SyncArray<_IMAGELIST>& records,
                             std::int32_t i, std::int32_t nRows)
{
    for (std::int32_t j = i + 1; j < nRows && j < records.GetCount(); ++j) {
        if (records.GetAt(j).bMetaTag != 0)
            return &records.GetAt(j);
    }
    return nullptr;
}

} // namespace

CopyNameLedger LedgerOf(const KVX::KVX_Util::KVX_SyncArray<_IMAGELIST>& records,
                        const std::string& strSavePath)
{
    std::vector<std::string> sources;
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
    // The next marked picture is decoded while this one is written and the run waits.
    PictureAhead pictures([&images](const _IMAGELIST& record) { return images.Picture(record); });
    Call(callbacks.progress.show);
    CopyNameLedger names = LedgerOf(records, strSavePath);
    std::int32_t nProgressPos = 0;
    int nFailed = 0;
    bool stopped = !WaitUnlessStopped(stop, waits.initial);
    if (!stopped)
        Call(callbacks.progress.setRange, nRows);

    for (std::int32_t i = 0; i < nRows && !stopped; ++i) {
        const bool hasRecord = i < records.GetCount();
        if (hasRecord && records.GetAt(i).bMetaTag != 0) {
            const _IMAGELIST& record = records.GetAt(i);
            const SharedPicture picture = pictures.Take(record, NextMarked(records, i, nRows));
            if (!WriteCleanCopy(picture, record, strSavePath, names))
                ++nFailed;
            ++nProgressPos;
            Call(callbacks.progress.setPos, nProgressPos);
        } else {
            ++nProgressPos;
        }
        stopped = !WaitUnlessStopped(stop, waits.perRow);
    }

    if (!stopped)
        Call(callbacks.complete, nFailed);
    Call(callbacks.progress.hide);
    return nProgressPos;
}

} // namespace Ombrelic
