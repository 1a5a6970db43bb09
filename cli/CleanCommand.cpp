#include "cli/CleanCommand.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "cli/CliFolders.h"
#include "cli/CliJson.h"
#include "cli/CopyCheck.h"
#include "cli/InterruptWatch.h"
#include "cli/TerminalText.h"
#include "imageio/CleanCopy.h"
#include "imageio/MakeClearFileName.h"
#include "imageio/MetadataKinds.h"
#include "imageio/PublishCopy.h"
#include "imageio/SaveCleanImage.h"
#include "platform/FileTimes.h"
#include "platform/InOrderWork.h"
#include "platform/TemporaryOutputFile.h"

namespace Ombrelic::Cli
{

namespace
{

CleanResult Refused(CleanResult result, std::string reason)
{
    result.status = CleanStatus::Refused;
    result.output.clear();
    result.copyKind.reset();
    result.removed.reset();
    result.reason = std::move(reason);
    return result;
}

// Reads the written copy back through the decoder; the reason it fails, or nothing.
std::optional<std::string> VerifyProblem(ImageDecoder& decoder, const std::string& copy)
{
    const std::optional<DecodedImage> again = decoder.DecodeFile(copy);
    if (!again)
        return "verification failed: the copy could not be read back";
    if (again->bMetaTag != 0)
        return "verification failed: the copy still carries metadata";
    return std::nullopt;
}

const char* StatusText(CleanStatus status)
{
    switch (status) {
    case CleanStatus::Cleaned:
        return "cleaned";
    case CleanStatus::NoMetadata:
        return "no metadata";
    case CleanStatus::Refused:
        break;
    }
    return "refused";
}

const char* CopyKindText(CopyKind kind)
{
    return kind == CopyKind::Lossless ? "lossless" : "reencoded";
}

// "the copy could not be written to OUT: " and the system's text for the error of the step that
// failed (a full disk, a read-only folder, a missing permission, a folder of that name), or
// `otherwise` when no system call failed.
std::string WriteFailure(const std::string& output, const TemporaryOutputFile* file,
                         const std::string& otherwise = "it could not be written")
{
    const int error = file != nullptr ? file->Error() : 0;
    return "the copy could not be written to " + ShortText(output) + ": " +
           (error != 0 ? std::string(std::strerror(error)) : otherwise);
}

// Reads a written copy back under the name it is given; the reason it fails, or nothing.
using ReadBack = std::function<std::optional<std::string>(const std::string& copy)>;

// The copy's name, asked again when another run takes the one chosen before it is in place.
struct CopyNames {
    ChosenName first;
    ChooseCopyName again;
};

CopyNames NamesFor(const CopyNameLedger& names, const std::string& saveFolder,
                   const std::string& path)
{
    auto again = [&names, parts = ClearCopyNameParts(saveFolder, path)] {
        return names.Choose(parts);
    };
    ChosenName first = again();
    return {std::move(first), std::move(again)};
}

// Puts `file` in place under the first free of `names` (PublishCopy); false, with `result`
// refused, when it is not. On success result.output is the name it took.
bool Publish(CleanResult& result, TemporaryOutputFile& file, const CopyNames& names,
             TemporaryOutputFile::Flush flush)
{
    const PublishedCopy placed = PublishCopy(file, names.first, names.again, flush);
    if (!placed.bPlaced) {
        result = Refused(result, placed.path.empty()
                                     ? placed.reason
                                     : "the copy could not be written to " +
                                           ShortText(placed.path) + ": " + placed.reason);
        return false;
    }
    result.output = placed.path;
    return true;
}

// Puts the copy written to `file` in place under `names`; false, with `result` refused, when it
// is not. With --verify (a `check`) the copy is flushed and read back from its temporary file
// first, so that a copy that fails never replaces a good one from an earlier run: it is taken
// back, and nothing of it stays.
bool PlaceWritten(CleanResult& result, TemporaryOutputFile& file, const CopyNames& names,
                  const ReadBack& check)
{
    // A flush that fails gives the file up, and the commit below then fails.
    if (check && file.FlushToDisk()) {
        if (const std::optional<std::string> problem = check(file.Path())) {
            result = Refused(result, *problem + " (copy removed)");
            result.verified = false;
            return false;
        }
    }
    if (!Publish(result, file, names, TemporaryOutputFile::Flush::ToDisk))
        return false;
    if (check)
        result.verified = true;
    return true;
}

// The result for a file of which the decoder made no copy to write (refused, or without
// metadata); nothing when there is a copy.
std::optional<CleanResult> NothingToWrite(const std::string& path,
                                          const std::optional<FileCopy>& copy,
                                          const ImageDecoder& decoder)
{
    CleanResult result;
    result.source = path;
    if (!copy)
        return Refused(result, DecodeRefusalReason(path, decoder.RefusalCause()));
    result.hadMetadata = copy->bMetaTag != 0;
    if (copy->bMetaTag != 0)
        return std::nullopt;
    result.status = CleanStatus::NoMetadata;
    return result;
}

// The result for a copy in place under `output`.
CleanResult Written(const std::string& path, const FileCopy& copy, const std::string& output,
                    std::optional<bool> verified)
{
    CleanResult result;
    result.source = path;
    result.status = CleanStatus::Cleaned;
    result.output = output;
    result.hadMetadata = true;
    result.nExifRowsRemoved = static_cast<int>(copy.exifRows.size());
    result.copyKind = copy.bLossless ? CopyKind::Lossless : CopyKind::Reencoded;
    result.verified = verified;
    result.removed = MetadataKindNames(copy.droppedKinds);
    return result;
}

// A lossless (or, where no lossless turn fits, re-encoded) copy the decoder made, put in place.
CleanResult PlaceCopy(const std::string& path, const std::optional<FileCopy>& copy,
                      const std::string& saveFolder, CopyNameLedger& names, ImageDecoder& decoder,
                      bool bVerify)
{
    if (std::optional<CleanResult> result = NothingToWrite(path, copy, decoder))
        return *result;
    const CopyNames choices = NamesFor(names, saveFolder, path);
    CleanResult result = Written(path, *copy, choices.first.path, std::nullopt);
    if (!choices.first)
        return Refused(result, choices.first.reason);
    const std::string& output = choices.first.path;
    TemporaryOutputFile file = TemporaryOutputFile::Beside(output);
    if (!file.Write(copy->bytes))
        return Refused(result, WriteFailure(output, &file));
    const auto check = [&](const std::string& written) {
        return CopyProblem(decoder, path, written, *copy);
    };
    if (!PlaceWritten(result, file, choices, bVerify ? ReadBack(check) : ReadBack()))
        return result;
    names.Written(result.output);
    return result;
}

// A source's times as they were before the run read it (--keep-dates), or why they could not
// be had.
struct SourceTimes {
    FileTimes times;
    int error = 0;
};

// Gives the copy in place its source's times, and notes whether it got them.
void KeepDates(CleanResult& result, const SourceTimes& source)
{
    const int error = source.error != 0 ? source.error : SetFileTimes(result.output, source.times);
    result.datesKept = error == 0;
    if (error != 0)
        result.datesProblem = std::strerror(error);
}

// Ends a run that a signal stopped, from inside the work on its files.
struct Interrupted {
};

// One folder that copies go to: the output folder or one of its subfolders, with the names its
// copies may take; or why it cannot take any. Its ledger holds the folder open and locked, and
// notes what was there when it was made: for a run of a few folders all are made at the start
// and kept to the end (bWholeRun), so that no other run's copies are taken for an earlier run's;
// in a tree of many folders a ledger is taken at its folder's first copy and let go after its
// last, so that the run never holds more folders open than the files' order has under way.
struct OutputTarget {
    std::string folder;
    std::optional<std::string> problem;
    std::size_t lastFile = 0; // the index of the last source whose copy goes here
    bool bWholeRun = false;

    CopyNameLedger& Names(const std::vector<std::string>& sources)
    {
        if (!names)
            names = std::make_unique<CopyNameLedger>(sources, folder);
        return *names;
    }
    // After the copy of source i: the folder's last one lets the ledger go.
    void Done(std::size_t i)
    {
        if (i == lastFile && !bWholeRun)
            names.reset();
    }

  private:
    std::unique_ptr<CopyNameLedger> names;
};

// Lossless copies of the whole list without --verify. The copies that need no library are made
// in the program, a few files ahead on threads of their own, so both cores read and write; the
// others (turns, refusals) are the decoder helper's, in their turn. With JSON lines the helper
// still counts each source's EXIF rows. Each copy takes its name, and its line is reported, in
// the files' order.
//
// Copies are not flushed to disk one by one: like other file tools, the run leaves that to the
// system. Each copy is still written under a temporary name and renamed when whole, so no
// program ever sees a part of one; a copy can be made again from its source, which is never
// changed.
//
// Once a signal came (`stopped`), nothing more is prepared, taken in or reported: the run ends
// with Interrupted, and the temporary files of the copies prepared ahead go with the workers.
void CleanLosslessly(const CleanOptions& options, const SourceFiles& sources,
                     const std::vector<OutputTarget*>& targets, ImageDecoder& decoder,
                     const std::function<void(std::size_t, const CleanResult&)>& report,
                     const std::function<bool()>& stopped)
{
    const unsigned nWorkers = std::max(1u, std::thread::hardware_concurrency());
    std::vector<ReadBuffer> buffers(nWorkers); // each worker's source bytes, reused
    auto prepare = [&](std::size_t i, unsigned worker) -> std::optional<PreparedCopy> {
        if (stopped() || targets[i]->problem)
            return std::nullopt;
        return PrepareDirectCopy(sources.files[i], targets[i]->folder, buffers[worker]);
    };
    auto finish = [&](std::size_t i, std::optional<PreparedCopy>& prepared) {
        const std::string& path = sources.files[i];
        if (stopped())
            throw Interrupted();
        if (targets[i]->problem) {
            CleanResult result;
            result.source = path;
            report(i, Refused(result, *targets[i]->problem));
            return;
        }
        const std::string& saveFolder = targets[i]->folder;
        CopyNameLedger& names = targets[i]->Names(sources.files);
        if (!prepared) {
            prepared = DecoderCopy(path, saveFolder, decoder);
        } else if (options.bJson && prepared->copy->bMetaTag != 0) {
            // The rows the JSON line counts; a file the decoder refuses is refused here too.
            std::optional<PictureFacts> facts = decoder.DescribeFile(path);
            if (facts)
                prepared->copy->exifRows = std::move(facts->exifRows);
            else
                prepared->copy.reset();
        }
        // A signal during the decoder's work (which may have ended the helper with it) leaves
        // this file unreported.
        if (stopped())
            throw Interrupted();
        if (std::optional<CleanResult> result = NothingToWrite(path, prepared->copy, decoder)) {
            report(i, *result);
            return;
        }
        const CopyNames choices = NamesFor(names, saveFolder, path);
        CleanResult result = Written(path, *prepared->copy, choices.first.path, std::nullopt);
        if (!choices.first) {
            report(i, Refused(result, choices.first.reason));
            return;
        }
        if (!prepared->file) {
            report(i, Refused(result, WriteFailure(choices.first.path, nullptr)));
            return;
        }
        if (!Publish(result, *prepared->file, choices, TemporaryOutputFile::Flush::No)) {
            report(i, result);
            return;
        }
        names.Written(result.output);
        report(i, result);
    };
    RunInOrder<std::optional<PreparedCopy>>(sources.files.size(), nWorkers, 2 * nWorkers + 2,
                                            prepare, finish);
}

// The metadata page's copy of one file, made before its name is chosen, so that copies can be
// made on several threads and still take their names in order: the picture decoded (upright,
// with its presence mark and tag rows), stripped and encoded (SaveCleanImage's checks) where the
// decoder decodes it, so that only the copy's bytes come back, which go to a temporary file in
// the save folder, and with bVerify are read back from there. What waits for its name is the file.
struct ReencodedCopy {
    CleanResult result; // the whole result when there is nothing to put in place
    std::optional<EncodedCleanImage> encoded;
    int nExifRows = 0;
    // The decoded copy keeps no segment of the source: what it left out is what the walk of the
    // source names.
    std::optional<std::vector<std::string>> removed;
    std::optional<std::string> verifyProblem;
};

ReencodedCopy ReencodeFile(const std::string& path, const std::string& saveFolder,
                           ImageDecoder& decoder, bool bVerify)
{
    ReencodedCopy made;
    made.result.source = path;
    // Every name the copy may take shares the folder and extension of the plain one.
    const std::string formatName = MakeClearFileName(saveFolder, path);
    std::optional<FileCopy> copy =
        decoder.ReencodeWithoutMetadata(path, CleanCopyFormatOfName(formatName));
    if (!copy) {
        // The decoder's word on the last request made on this thread.
        made.result = Refused(made.result, DecodeRefusalReason(path, decoder.RefusalCause()));
        return made;
    }
    made.result.hadMetadata = copy->bMetaTag != 0;
    if (copy->bMetaTag == 0) {
        made.result.status = CleanStatus::NoMetadata;
        return made;
    }
    made.nExifRows = static_cast<int>(copy->exifRows.size());
    // No bytes: the name's format cannot take the picture.
    made.encoded = WriteEncodedCleanImage(
        copy->bytes.empty() ? std::nullopt : std::optional<std::string>(std::move(copy->bytes)),
        formatName);
    if (const std::optional<std::uint32_t> kinds = MetadataKindsOfFile(path))
        made.removed = MetadataKindNames(*kinds);
    if (bVerify && made.encoded->file)
        made.verifyProblem = VerifyProblem(decoder, made.encoded->file->Path());
    return made;
}

// Names a copy that ReencodeFile made and puts it in place, or takes it back; the file's result.
CleanResult PlaceReencoded(ReencodedCopy& made, const std::string& saveFolder,
                           CopyNameLedger& names, bool bVerify)
{
    CleanResult result = made.result;
    if (!made.encoded)
        return result;
    const CopyNames choices = NamesFor(names, saveFolder, result.source);
    if (!choices.first)
        return Refused(result, choices.first.reason);
    const std::string& output = choices.first.path;
    if (!made.encoded->file)
        return Refused(result, "the copy could not be written to " + ShortText(output) + ": " +
                                   made.encoded->reason);
    result.nExifRowsRemoved = made.nExifRows;
    result.copyKind = CopyKind::Reencoded;
    result.removed = made.removed;
    if (made.verifyProblem) {
        made.encoded.reset(); // removes the file
        result = Refused(result, *made.verifyProblem + " (copy removed)");
        result.verified = false;
        return result;
    }
    if (!Publish(result, *made.encoded->file, choices, TemporaryOutputFile::Flush::ToDisk))
        return result;
    if (bVerify)
        result.verified = true;
    result.status = CleanStatus::Cleaned;
    names.Written(result.output);
    return result;
}

// The metadata page's copies of the whole list (--reencode): the pictures decoded a few files
// ahead and the copies encoded (and read back, with --verify) on every core, while each copy
// takes its name, and its line is reported, in the files' order. Once a signal came (`stopped`)
// nothing more is started, taken in or reported: the run ends with Interrupted, and the
// temporary files of the copies made ahead go with the workers.
void CleanReencoded(const CleanOptions& options, const SourceFiles& sources,
                    const std::vector<OutputTarget*>& targets, ImageDecoder& decoder,
                    const std::function<void(std::size_t, const CleanResult&)>& report,
                    const std::function<bool()>& stopped)
{
    const unsigned nWorkers = UsableCores();
    auto make = [&](std::size_t i, unsigned) -> std::optional<ReencodedCopy> {
        if (stopped() || targets[i]->problem)
            return std::nullopt;
        return ReencodeFile(sources.files[i], targets[i]->folder, decoder, options.bVerify);
    };
    auto finish = [&](std::size_t i, std::optional<ReencodedCopy>& made) {
        if (stopped())
            throw Interrupted();
        OutputTarget& target = *targets[i];
        CleanResult result;
        result.source = sources.files[i];
        if (target.problem || !made) {
            report(i, Refused(result, target.problem.value_or("")));
            return;
        }
        result = PlaceReencoded(*made, target.folder, target.Names(sources.files), options.bVerify);
        // A refusal that may come of the signal is not reported; a copy in place is.
        if (stopped() && result.status == CleanStatus::Refused)
            throw Interrupted();
        report(i, result);
    };
    RunInOrder<std::optional<ReencodedCopy>>(sources.files.size(), nWorkers, 2 * nWorkers + 2, make,
                                             finish);
}

} // namespace

CleanResult CleanFile(const std::string& path, const std::string& saveFolder, CopyNameLedger& names,
                      ImageDecoder& decoder, bool bVerify, bool bReencode)
{
    if (!bReencode)
        return PlaceCopy(path, decoder.CopyWithoutMetadata(path), saveFolder, names, decoder,
                         bVerify);
    ReencodedCopy copy = ReencodeFile(path, saveFolder, decoder, bVerify);
    return PlaceReencoded(copy, saveFolder, names, bVerify);
}

std::string CleanResultLine(const CleanResult& result)
{
    switch (result.status) {
    case CleanStatus::Cleaned: {
        std::string line =
            std::string(result.verified.value_or(false) ? "cleaned and verified (" : "cleaned (") +
            CopyKindText(result.copyKind.value_or(CopyKind::Reencoded)) +
            "): " + TerminalText(result.source) + " -> " + TerminalText(result.output);
        if (result.removed && !result.removed->empty()) {
            line += " (removed: ";
            for (std::size_t i = 0; i < result.removed->size(); ++i)
                line += (i == 0 ? "" : ", ") + (*result.removed)[i];
            line += ")";
        }
        if (result.datesKept == false)
            line += " (dates not kept: " + TerminalText(result.datesProblem) + ")";
        return line;
    }
    case CleanStatus::NoMetadata:
        return "no metadata: " + TerminalText(result.source);
    case CleanStatus::Refused:
        break;
    }
    return "refused: " + TerminalText(result.source) + ": " + TerminalText(result.reason);
}

Json::Value CleanResultJson(const CleanResult& result)
{
    Json::Value line(Json::objectValue);
    line["source"] = result.source;
    line["result"] = StatusText(result.status);
    line["copy"] = result.status == CleanStatus::Cleaned && result.copyKind
                       ? Json::Value(CopyKindText(*result.copyKind))
                       : Json::Value();
    line["output"] = TextOrNull(result.output);
    line["had_metadata"] = result.hadMetadata ? Json::Value(*result.hadMetadata) : Json::Value();
    Json::Value removed; // null unless a copy is in place
    if (result.status == CleanStatus::Cleaned) {
        removed = Json::Value(Json::objectValue);
        removed["exif"] = result.nExifRowsRemoved;
    }
    line["tags_removed"] = removed;
    Json::Value kinds; // null unless a copy is in place and its kinds are known
    if (result.status == CleanStatus::Cleaned && result.removed) {
        kinds = Json::Value(Json::arrayValue);
        for (const std::string& kind : *result.removed)
            kinds.append(kind);
    }
    line["removed"] = kinds;
    line["verified"] = result.verified ? Json::Value(*result.verified) : Json::Value();
    line["dates_kept"] = result.datesKept ? Json::Value(*result.datesKept) : Json::Value();
    line["reason"] = TextOrNull(result.reason);
    return line;
}

int RunClean(const CleanOptions& options, ImageDecoder& decoder, CliOutput& output,
             const InterruptWatch* interrupt)
{
    const std::string saveFolder = options.outputFolder.empty()
                                       ? PageSaveFolder(SettingsDocument::MetaClear())
                                       : options.outputFolder;
    if (const std::optional<std::string> problem = OutputFolderProblem(saveFolder)) {
        output.Error(*problem);
        return 2;
    }
    SourcesOrProblem gathered = GatherSources(options.files, options.bRecursive);
    if (gathered.problem) {
        output.Error(*gathered.problem);
        return 2;
    }
    const SourceFiles& sources = gathered.sources;
    // A ledger per folder that copies go to, each made (and cleared of a killed run's leftovers)
    // before the first copy: copies are prepared ahead in the folder they are published in.
    std::map<std::string, OutputTarget> folders;
    std::vector<OutputTarget*> targets;
    for (std::size_t i = 0; i < sources.subfolders.size(); ++i) {
        auto [place, bNew] = folders.try_emplace(sources.subfolders[i]);
        OutputTarget& target = place->second;
        if (bNew) {
            MadeFolder made = MakeSubfolder(saveFolder, sources.subfolders[i]);
            target.folder = std::move(made.path);
            target.problem = std::move(made.problem);
            if (!target.problem)
                TemporaryOutputFile::RemoveAbandoned(target.folder);
        }
        target.lastFile = i;
        targets.push_back(&target);
    }
    // Few enough folders to hold all open: each ledger is made now, at the run's start.
    constexpr std::size_t kFoldersHeldWholeRun = 64;
    if (folders.size() <= kFoldersHeldWholeRun) {
        for (auto& [subfolder, target] : folders) {
            if (target.problem)
                continue;
            target.bWholeRun = true;
            target.Names(sources.files);
        }
    }
    // The sources' times are taken before any is read, as `cp -p` takes them: reading may move a
    // file's access time.
    std::vector<SourceTimes> sourceTimes(options.bKeepDates ? sources.files.size() : 0);
    for (std::size_t i = 0; i < sourceTimes.size(); ++i)
        sourceTimes[i].error = ReadFileTimes(sources.files[i], sourceTimes[i].times);
    bool bAllHandled = true;
    const int nFiles = static_cast<int>(sources.files.size());
    output.ProgressBegin("clean", nFiles);
    auto report = [&](std::size_t i, CleanResult result) {
        if (options.bKeepDates && result.status == CleanStatus::Cleaned)
            KeepDates(result, sourceTimes[i]);
        bAllHandled =
            bAllHandled && result.status != CleanStatus::Refused && result.datesKept != false;
        output.Line(options.bJson ? JsonLine(CleanResultJson(result)) : CleanResultLine(result));
        output.ProgressAdvance(static_cast<int>(i) + 1);
        targets[i]->Done(i);
    };
    const auto stopped = [interrupt] { return interrupt != nullptr && interrupt->Interrupted(); };
    int nReported = 0;
    const auto counted = [&](std::size_t i, const CleanResult& result) {
        report(i, result);
        ++nReported;
    };
    try {
        if (!options.bReencode && !options.bVerify) {
            CleanLosslessly(options, sources, targets, decoder, counted, stopped);
        } else if (options.bReencode) {
            CleanReencoded(options, sources, targets, decoder, counted, stopped);
        } else {
            for (int i = 0; i < nFiles && !stopped(); ++i) {
                const auto index = static_cast<std::size_t>(i);
                OutputTarget& target = *targets[index];
                CleanResult result;
                result.source = sources.files[index];
                result = target.problem
                             ? Refused(result, *target.problem)
                             : CleanFile(result.source, target.folder, target.Names(sources.files),
                                         decoder, options.bVerify, options.bReencode);
                // A refusal that may come of the signal is not reported; a copy in place is.
                if (stopped() && result.status == CleanStatus::Refused)
                    break;
                counted(index, result);
            }
        }
    } catch (const Interrupted&) {
    }
    output.ProgressEnd();
    if (stopped()) {
        output.Error(InterruptedText(interrupt->Signal()) + " after " + std::to_string(nReported) +
                     " of " + std::to_string(nFiles) + " files");
        return 128 + interrupt->Signal();
    }
    return bAllHandled ? 0 : 1;
}

} // namespace Ombrelic::Cli
