/*
 * Makes varied copies of a list of pictures and records each copy in a manifest and, if asked, in
 * YOLO or COCO labels. RunVariants checks the options first, then gathers and decodes the sources,
 * and hands them to AdjustAutoRun, whose copyDone callback writes the labels and manifest lines
 * copy by copy. Subfolders, places, skip counts and labels are kept in vectors parallel to the
 * store's records, and a copy's nImage indexes them. Shards of one run agree on names, values and
 * ids because these come from the whole list, the seed and a fixed clock.
 */
#include "cli/VariantsCommand.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <set>

#include "adjust/AdjustAutoVariants.h"
#include "adjust/AdjustOutputFolder.h"
#include "adjust/AdjustRandom.h"
#include "adjust/CopyNameTemplate.h"
#include "cli/CliFolders.h"
#include "cli/CliJson.h"
#include "cli/DecodeRefusal.h"
#include "cli/InterruptWatch.h"
#include "cli/TerminalText.h"
#include "cli/VariantLabels.h"
#include "imageio/CFileNameParts.h"
#include "imageio/CopyNameLedger.h"
#include "model/ImageListStore.h"
#include "platform/TemporaryOutputFile.h"

namespace Ombrelic::Cli
{

namespace
{

// The manifest, written under a temporary name beside its final one and put in place at the end.
class Manifest
{
  public:
    // Nothing to do for an empty path.
    explicit Manifest(std::string path) : m_path(std::move(path))
    {
        // Without a path m_file stays null, which Problem, Add and Commit all take to mean that no
        // manifest is wanted.
        if (m_path.empty())
            return;
        const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
        // A bare name such as "run.jsonl" has an empty parent path, and "." then names the current
        // folder.
        m_file = std::make_unique<TemporaryOutputFile>(folder.empty() ? "." : folder.string());
    }

    // Why the manifest cannot be written, or nothing.
    std::optional<std::string> Problem(const CopyNameLedger& sources) const
    {
        if (!m_file)
            return std::nullopt;
        // With an error code, is_directory does not throw, and a manifest that does not exist yet
        // simply counts as no folder.
        std::error_code error;
        if (sources.IsSource(m_path))
            return "the manifest " + ShortText(m_path) + " would replace a source file";
        if (std::filesystem::is_directory(m_path, error))
            return "the manifest " + ShortText(m_path) + " is a folder";
        if (!m_file->IsOpen())
            return "the manifest " + ShortText(m_path) +
                   " cannot be written in its folder: " + std::strerror(m_file->Error());
        return std::nullopt;
    }

    void Add(const Json::Value& line)
    {
        // A failure sticks: later lines may still be written, but Commit then refuses, so a
        // manifest with a missing line is not put in place.
        if (m_file)
            m_bFailed = !m_file->Write(JsonLine(line) + "\n") || m_bFailed;
    }

    // True when there is no manifest or it is in place.
    bool Commit() { return !m_file || (!m_bFailed && m_file->Commit(m_path)); }

    const std::string& Path() const { return m_path; }
    std::string Folder() const
    {
        const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
        return folder.empty() ? "." : folder.string();
    }

  private:
    std::string m_path;
    std::unique_ptr<TemporaryOutputFile> m_file;
    bool m_bFailed = false;
};

// Tells three outcomes apart: a saved copy, a copy that never got an output name because the chain
// failed before that, and a copy that was named but could not be written.
std::string CopyLine(const std::string& source, const AdjustBatchCopy& made)
{
    if (made.bSaved)
        return "written: " + TerminalText(source) + " -> " + TerminalText(made.strOutputName);
    const std::string copy = TerminalText(source) + " (copy " + std::to_string(made.k) + ")";
    if (made.strOutputName.empty())
        return "not written: " + copy + ": " +
               (made.strReason.empty() ? "the chain gave no picture" : made.strReason);
    return "not written: " + copy + ": could not write " +
           TerminalText(ShortText(made.strOutputName)) +
           (made.strReason.empty() ? std::string() : ": " + made.strReason);
}

// The run's time: SOURCE_DATE_EPOCH when set, else in a shard the seed, else the system's.
std::optional<AdjustClock> RunClock(const std::optional<Shard>& shard,
                                    const std::optional<std::uint32_t>& seed, std::string* problem)
{
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
        const std::string text(epoch);
        long long value = -1;
        const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must fill the whole value: "12x" is refused, and so is a variable that is set
        // but empty, instead of falling back to another clock.
        if (text.empty() || error != std::errc() || last != text.data() + text.size() ||
            value < 0) {
            *problem = "SOURCE_DATE_EPOCH is not a whole number of seconds: " + text;
            return std::nullopt;
        }
        const auto when = static_cast<std::time_t>(value);
        // The clock gives the same moment at every call, so a date taken from it cannot change
        // while the run goes on.
        return AdjustClock([when] { return when; });
    }
    // Shards start at different moments and perhaps on different machines. Reading the seed as
    // seconds since the epoch gives them all the same time, and so the same date in their names.
    if (shard && seed) {
        const auto when = static_cast<std::time_t>(*seed);
        return AdjustClock([when] { return when; });
    }
    return AdjustClock(SystemAdjustClock);
}

// The fields of copy k of a source in a template.
CopyNameTemplate::Fields FieldsOf(const std::string& source, int k, std::uint32_t seed,
                                  const std::string& date)
{
    const CFileNameParts parts(source);
    return {parts.Title(), parts.Extension(), k, seed, date};
}

// Why the template cannot name every copy of the whole run apart, or nothing: two copies (or
// their labels) of the same folder would get the same name.
std::optional<std::string> TemplateClash(const CopyNameTemplate& name, const std::string& text,
                                         const SourceFiles& sources, int nCopies,
                                         std::uint32_t seed, const std::string& date,
                                         const std::vector<std::string>& companions)
{
    if (!name.HasNumber() && nCopies > 1)
        return "--name " + text + " gives every copy of a picture the same name: add {k}";
    std::map<std::string, std::pair<std::size_t, int>> taken; // name -> source, copy
    // Covers the whole list and not just one shard's part, so every shard comes to the same
    // verdict and two shards cannot be set to write the same name.
    for (std::size_t i = 0; i < sources.files.size(); ++i) {
        for (int k = 1; k <= nCopies; ++k) {
            const CopyNameTemplate::Fields fields = FieldsOf(sources.files[i], k, seed, date);
            // Names are compared together with their subfolder, since equal names in different
            // subfolders do not collide.
            const std::string folder =
                sources.subfolders[i].empty() ? std::string() : sources.subfolders[i] + "/";
            const std::string copy = folder + name.Render(fields);
            std::vector<std::string> names = {copy};
            // Labels enter the same map as the copies: copies of cat.jpg and cat.png may differ in
            // their extension alone and would then share one .txt file.
            for (const std::string& companion : companions)
                names.push_back(
                    CompanionPath(copy, name.Split(fields, "").parts.extension, companion));
            for (const std::string& one : names) {
                // emplace leaves an existing entry as it is, so on a clash `at` still tells which
                // source and copy took the name first.
                const auto [at, bNew] = taken.emplace(one, std::pair{i, k});
                if (bNew)
                    continue;
                const std::string& other = sources.files[at->second.first];
                // A missing {title} is given as the cause only when the clash is between different
                // pictures. Otherwise the message names both copies and the name they share.
                if (!name.HasTitle() && at->second.first != i)
                    return "--name " + text +
                           " gives copies of different pictures the same name: add {title}";
                return "--name " + text + " gives " + TerminalText(other) + " (copy " +
                       std::to_string(at->second.second) + ") and " +
                       TerminalText(sources.files[i]) + " (copy " + std::to_string(k) +
                       ") the same name " + TerminalText(one);
            }
        }
    }
    return std::nullopt;
}

// Writes `text` under `path` where nothing of that name is; the reason otherwise.
std::optional<std::string> PlaceNewFile(const std::string& path, const std::string& text)
{
    TemporaryOutputFile file = TemporaryOutputFile::Beside(path);
    if (!file.IsOpen() || !file.Write(text))
        return std::string(std::strerror(file.Error()));
    // Place returns an errno value, 0 for success. Replace::No makes an existing file an error,
    // and WriteCocoOfCopies relies on getting EEXIST's text back in that case.
    if (const int error = file.Place(path, TemporaryOutputFile::Replace::No); error != 0)
        return std::string(std::strerror(error));
    return std::nullopt;
}

// The COCO document of the copies, put in the dated folder under a name of its own.
std::optional<std::string> WriteCocoOfCopies(const CocoSet& copies, const std::string& document,
                                             const std::string& datedFolder,
                                             const std::optional<Shard>& shard,
                                             std::string& written)
{
    const CFileNameParts parts(document);
    std::string suffix = "_Adjust";
    // Shard 0 of 4 turns "boxes.json" into a name built on "boxes_Adjust_0of4", so shards that
    // share a folder do not compete for one document.
    if (shard)
        suffix += "_" + std::to_string(shard->k) + "of" + std::to_string(shard->n);
    const std::string text = WriteCocoLabels(copies);
    // Another process may take the free name between the search and the placing. Only then is a
    // new name looked for, three times at most; any other error is returned at once, as a new name
    // would not cure it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ChosenName chosen = FreeCopyName({datedFolder + "/", parts.Title(), suffix, ".json"},
                                               FolderNameMax(datedFolder), ProbeAnyEntry);
        if (!chosen)
            return chosen.reason;
        const std::optional<std::string> problem = PlaceNewFile(chosen.path, text);
        if (!problem) {
            written = chosen.path;
            return std::nullopt;
        }
        // PlaceNewFile gives its reason as text, so the comparison is with the text of EEXIST and
        // not with its number.
        if (*problem != std::strerror(EEXIST))
            return chosen.path + ": " + *problem;
    }
    return "no free name for the COCO document in " + datedFolder;
}

} // namespace

// The drawn values stand here even for a copy that was not saved. A null output marks such a copy,
// and a null angle marks one that was not rotated, which differs from an angle of 0.
Json::Value ManifestLine(const std::string& source, std::uint32_t seed, const AdjustBatchCopy& made)
{
    Json::Value line(Json::objectValue);
    line["source"] = source;
    line["copy"] = made.k;
    line["output"] = made.bSaved ? Json::Value(made.strOutputName) : Json::Value();
    line["seed"] = seed;
    line["flip"] = made.switches.bFlip;
    line["rotate"] = made.switches.bRotate;
    line["angle"] = made.switches.bRotate ? Json::Value(made.draw.dAngle) : Json::Value();
    line["crop"] = made.draw.nCrop;
    line["gamma"] = made.draw.dGamma;
    line["brightness"] = made.draw.dBrightness;
    line["contrast"] = made.draw.dContrast;
    return line;
}

// Returns 2 when an option, a source list, a manifest path or a COCO document is refused, 1 when
// some picture, copy or label failed, 128 plus the signal when interrupted, and 0 otherwise. The
// refusals all come before the first picture is decoded and before the dated folder is made.
int RunVariants(const VariantsOptions& options, ImageDecoder& decoder, CliOutput& output,
                const InterruptWatch* interrupt)
{
    // A null interrupt means that the run cannot be stopped this way. The interrupted lambda below
    // uses the pointer unchecked, so it may be called only after stopped() was true.
    const auto stopped = [interrupt] { return interrupt != nullptr && interrupt->Interrupted(); };
    const auto refuse = [&](const std::string& problem) {
        output.Error(problem);
        return 2;
    };
    const std::string saveFolder = options.outputFolder.empty()
                                       ? PageSaveFolder(SettingsDocument::Adjust())
                                       : options.outputFolder;
    if (const std::optional<std::string> problem = OutputFolderProblem(saveFolder))
        return refuse(*problem);
    // Everything the command line says is checked before any file is read.
    std::string problem;
    std::optional<Shard> shard;
    if (!options.shard.empty() && !(shard = ParseShard(options.shard, &problem)))
        return refuse(problem);
    // RunClock also depends on this check: a shard without a seed would fall through to the system
    // clock.
    if (shard && !options.seed)
        return refuse("--shard needs --seed: every shard must draw the values of the same run");
    LabelOption labels;
    if (!options.labels.empty()) {
        const std::optional<LabelOption> parsed = ParseLabelOption(options.labels, &problem);
        if (!parsed)
            return refuse(problem);
        labels = *parsed;
    }
    // The range is written as a negated test so that NaN, for which every comparison is false, is
    // refused too.
    if (!(options.dMinVisible >= 0.0 && options.dMinVisible <= 1.0))
        return refuse("--min-visible takes a share from 0 to 1");
    std::optional<CopyNameTemplate> nameTemplate;
    if (!options.nameTemplate.empty() &&
        !(nameTemplate = CopyNameTemplate::Parse(options.nameTemplate, &problem)))
        return refuse("--name " + options.nameTemplate + ": " + problem);
    const std::optional<AdjustClock> runClock = RunClock(shard, options.seed, &problem);
    if (!runClock)
        return refuse(problem);
    // The time is read once, and the default seed, the date in the names and the dated folder all
    // come from this value. Reading it again could give a folder and names from two sides of
    // midnight.
    const std::time_t runTime = NowFrom(*runClock);

    const SourcesOrProblem gathered = GatherSources(options.files, options.bRecursive);
    if (gathered.problem)
        return refuse(*gathered.problem);
    // A shard's places are those of the sorted list, which every shard sorts alike.
    SourceFiles sources = gathered.sources;
    if (shard) {
        // Sorting the indices rather than the paths lets files and subfolders, which are parallel,
        // be rearranged in the same way.
        std::vector<std::size_t> order(sources.files.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return sources.files[a] < sources.files[b];
        });
        SourceFiles sorted;
        for (const std::size_t i : order) {
            sorted.files.push_back(gathered.sources.files[i]);
            sorted.subfolders.push_back(gathered.sources.subfolders[i]);
        }
        sources = std::move(sorted);
    }
    // This reference must be taken after the sort, since the places and the shard test count in
    // the sorted order.
    const std::vector<std::string>& files = sources.files;
    const CopyNameLedger ledger(files);
    Manifest manifest(options.manifest);
    if (const std::optional<std::string> manifestProblem = manifest.Problem(ledger))
        return refuse(*manifestProblem);

    std::optional<CocoSet> coco;
    std::string cocoFolder;
    if (labels.format == LabelFormat::Coco) {
        std::optional<std::string> text = ReadLabelFile(labels.cocoFile, &problem);
        if (text)
            coco = ReadCocoLabels(*text, &problem);
        if (!coco)
            return refuse("the COCO document " + TerminalText(labels.cocoFile) +
                          " cannot be used: " + problem);
        // The file names in the document are relative to its own folder, not to the current one.
        cocoFolder = std::filesystem::path(labels.cocoFile).parent_path().string();
    }
    // Only YOLO writes a file beside each copy. COCO collects its boxes in one document at the
    // end, so its copy names need no companion checked.
    const std::vector<std::string> companions = labels.format == LabelFormat::Yolo
                                                    ? std::vector<std::string>{".txt"}
                                                    : std::vector<std::string>{};
    const int nCopies = std::clamp(options.nCopies, kMinVariantCopies, kMaxVariantCopies);
    // Without --seed the seed comes from the run's time. It is printed further down, so that the
    // run can be repeated with the same draws.
    const std::uint32_t seed = options.seed.value_or(SeedFromTime(runTime));
    const std::string date = FormatAdjustDate(runTime);
    if (nameTemplate)
        if (const std::optional<std::string> clash = TemplateClash(
                *nameTemplate, options.nameTemplate, sources, nCopies, seed, date, companions))
            return refuse(*clash);
    if (!options.manifest.empty())
        TemporaryOutputFile::RemoveAbandoned(manifest.Folder()); // its own file is held

    // The batch works on the whole list, as the page's does, so every picture is decoded first;
    // a shard reads only its own.
    bool bAllDone = true;
    ImageListStore store(decoder);
    std::vector<std::string> subfolders;     // of the files taken, in the store's order
    std::vector<std::size_t> places;         // their places in the list
    std::vector<std::int32_t> skippedBefore; // the places left out before each
    std::vector<SourceLabel> sourceLabels;   // their labels
    std::int32_t nSkipped = 0;
    const int nFiles = static_cast<int>(files.size());
    output.ProgressBegin("read", nFiles);
    for (int i = 0; i < nFiles && !stopped(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        const std::string& path = files[index];
        // In shard 1/3 of six files, places 1 and 4 are read. Place 0 is counted before the first
        // and places 2 and 3 before the second, so skippedBefore becomes {1, 2}.
        if (shard && i % shard->n != shard->k) {
            ++nSkipped;
            output.ProgressAdvance(i + 1);
            continue;
        }
        // Each accepted picture adds one entry to each of the four vectors, sourceLabels included.
        // A path that leaves one out would shift the labels of all later pictures.
        if (store.AddImageFile(FileNameOfPath(path), path)) {
            subfolders.push_back(sources.subfolders[index]);
            places.push_back(index);
            skippedBefore.push_back(nSkipped);
            nSkipped = 0;
            SourceLabel label;
            if (labels.format == LabelFormat::Yolo)
                label = ReadYoloLabelOf(path);
            // A COCO label is found even when the picture has no boxes: its copies then appear in
            // the new document with none, unlike a picture the document does not list.
            if (coco) {
                if (const CocoPicture* picture = FindCocoPicture(*coco, cocoFolder, path)) {
                    label.state = SourceLabel::State::Found;
                    label.coco = picture->boxes;
                    label.path = labels.cocoFile;
                    label.cocoWidth = picture->width;
                    label.cocoHeight = picture->height;
                }
            }
            if (labels.format != LabelFormat::None && label.state == SourceLabel::State::None)
                output.Line("no label: " + TerminalText(path) + ": its copies get none");
            if (label.state == SourceLabel::State::Refused) {
                output.Line("label refused: " + TerminalText(label.path) + ": " +
                            TerminalText(label.problem) + ": the copies of " + TerminalText(path) +
                            " get none");
                // A refused label does not stop the copies from being made, but the run ends with
                // 1. A missing label is only reported.
                bAllDone = false;
            }
            sourceLabels.push_back(std::move(label));
        } else {
            if (stopped())
                break; // the signal may have ended the decoder on it
            output.Line("refused: " + TerminalText(path) + ": " +
                        TerminalText(DecodeRefusalReason(path, decoder.RefusalCause())));
            // Its values are drawn all the same, so that the next pictures get the values they
            // get in every shard.
            ++nSkipped;
            bAllDone = false;
        }
        output.ProgressAdvance(i + 1);
    }
    output.ProgressEnd();
    // Nothing written, and an empty manifest says so.
    const auto interrupted = [&] {
        if (!manifest.Commit())
            output.Error("the manifest " + ShortText(manifest.Path()) + " could not be written");
        output.Error(InterruptedText(interrupt->Signal()));
        // This is the shell's convention for a program ended by a signal: SIGINT is 2, so the
        // status is 130.
        return 128 + interrupt->Signal();
    };
    // Must come before the folder is made and before the empty check, as an early signal can leave
    // the store empty without any picture having been refused.
    if (stopped())
        return interrupted();
    if (store.IsEmpty()) {
        // With three files, shard 4/5 owns no place and ends with success. If one of its own
        // pictures was refused, bAllDone is false and the error below applies.
        if (shard && bAllDone) {
            output.Line("seed: " + std::to_string(seed));
            return manifest.Commit() ? 0 : 1; // a shard past the end of a short list
        }
        output.Error("no picture to make variants of");
        return 1;
    }

    output.Line("seed: " + std::to_string(seed));

    const std::string datedFolder = MakeAdjustOutputFolder(saveFolder, runTime);
    TemporaryOutputFile::RemoveAbandoned(datedFolder);
    // The subfolders have to be read here, before they are moved into the job. The set makes sure
    // that each is swept once, however many pictures it holds.
    for (const std::string& subfolder : std::set<std::string>(subfolders.begin(), subfolders.end()))
        if (!subfolder.empty())
            TemporaryOutputFile::RemoveAbandoned(datedFolder + "/" + subfolder);
    // The picture getter refers to the store, so the store must outlive the batch.
    AdjustBatchJob job{SnapshotRecords(store.Records()),
                       [&store](const _IMAGELIST& record) { return store.Picture(record); },
                       options.nCopies, saveFolder, std::move(subfolders)};
    AdjustBatchEnvironment environment;
    environment.initialWait = std::chrono::milliseconds(0);
    environment.perImageWait = std::chrono::milliseconds(0);
    // Together with skippedBefore this fixes the draws: the batch is told how many places to pass
    // over before each picture, so a picture gets the same values in a shard as in the whole run.
    environment.seed = seed;
    environment.clock = *runClock;
    environment.fill = options.fill;
    environment.skippedBefore = std::move(skippedBefore);
    // A chooser is also needed for labels without --name, because the name picked must suit the
    // .txt file as well as the copy. The batch's own template then serves.
    if (nameTemplate || !companions.empty()) {
        const CopyNameTemplate name =
            nameTemplate ? *nameTemplate : *CopyNameTemplate::Parse(kBatchNameTemplate, nullptr);
        // The job is captured by reference, so it must stay in place while the batch runs. The
        // seed and date are copied, and are the ones TemplateClash was checked with.
        environment.chooseName = [&job, name, seed, date, companions, clock = *runClock](
                                     const AdjustBatchCopy& made, const std::string& folder) {
            const std::string& source =
                job.records[static_cast<std::size_t>(made.nImage)].strFilePath;
            return ChooseTemplateName(name, FieldsOf(source, made.k, seed, date), folder, clock,
                                      companions);
        };
        environment.formatName = [&job, name, seed, date](const AdjustBatchCopy& made,
                                                          const std::string& folder) {
            const std::string& source =
                job.records[static_cast<std::size_t>(made.nImage)].strFilePath;
            // Only renders the template, without looking for a free name as chooseName does.
            return folder + "/" + name.Render(FieldsOf(source, made.k, seed, date));
        };
    }
    // COCO: one picture per copy written; ids from the copy's place in the whole run, so that
    // shards number alike.
    CocoSet cocoCopies;
    std::int64_t nMostBoxes = 1;
    if (coco) {
        cocoCopies.categories = coco->categories;
        // Takes the largest box count over the whole document, not over this shard's pictures,
        // because it spaces the box ids and has to be equal in all shards.
        for (const CocoPicture& picture : coco->pictures)
            nMostBoxes =
                std::max<std::int64_t>(nMostBoxes, static_cast<std::int64_t>(picture.boxes.size()));
    }
    AdjustBatchCallbacks callbacks;
    callbacks.progress.setRange = [&](int nMax) { output.ProgressBegin("variants", nMax); };
    callbacks.progress.setPos = [&](int nPos) { output.ProgressAdvance(nPos); };
    callbacks.switches = [&] { return AdjustBatchSwitches{options.bRotate, options.bFlip}; };
    callbacks.copyDone = [&](const AdjustBatchCopy& made) {
        const auto image = static_cast<std::size_t>(made.nImage);
        const std::string& source = job.records[image].strFilePath;
        // One copy that was not saved makes the whole run end with 1, while the remaining copies
        // are still made.
        bAllDone = bAllDone && made.bSaved;
        output.Line(CopyLine(source, made));
        Json::Value line = ManifestLine(source, seed, made);
        // A reference, not a copy: the refusal set below stays for the picture's later copies, so
        // the size mismatch is reported once and they get no label either.
        SourceLabel& label = sourceLabels[image];
        // COCO boxes are pixels of the picture the document describes: of another size, they
        // would land elsewhere.
        if (made.bSaved && label.state == SourceLabel::State::Found && label.cocoWidth > 0 &&
            label.cocoHeight > 0 &&
            (label.cocoWidth != made.nWidth || label.cocoHeight != made.nHeight)) {
            output.Line("label refused: " + TerminalText(label.path) + ": it gives " +
                        TerminalText(source) + " the size " + std::to_string(label.cocoWidth) +
                        "x" + std::to_string(label.cocoHeight) + ", which is " +
                        std::to_string(made.nWidth) + "x" + std::to_string(made.nHeight) +
                        ": its copies get none");
            label.state = SourceLabel::State::Refused;
            bAllDone = false;
        }
        if (labels.format != LabelFormat::None) {
            // Null in these fields means that the copy has no label. A labelled copy that lost all
            // its boxes has an empty "kept" array instead.
            line["label"] = Json::Value();
            line["kept"] = Json::Value();
            line["dropped"] = Json::Value();
        }
        if (made.bSaved && label.state == SourceLabel::State::Found) {
            // The same width and height turn the source's shares into pixels and, below, the moved
            // boxes back into shares, so both are measured against one picture size.
            const MovedBoxes moved = MoveBoxes(BoxesOf(label, made.nWidth, made.nHeight),
                                               ChainOf(made, options.fill), options.dMinVisible);
            AddBoxesToManifest(line, moved);
            if (labels.format == LabelFormat::Yolo) {
                std::vector<YoloBox> boxes;
                for (const MovedBox& box : moved.kept)
                    boxes.push_back(YoloOfBox(box.moved, made.nWidth, made.nHeight));
                const std::string path = CompanionPath(
                    made.strOutputName, CFileNameParts(made.strOutputName).Extension(), ".txt");
                // The path goes into the manifest only once the file is in place. A copy that kept
                // no box still gets its label file. On failure "label" stays null, although "kept"
                // and "dropped" are filled.
                if (const std::optional<std::string> failed =
                        PlaceNewFile(path, WriteYoloLabels(boxes))) {
                    output.Line("label not written: " + TerminalText(path) + ": " + *failed);
                    bAllDone = false;
                } else {
                    line["label"] = path;
                }
            } else {
                CocoPicture picture;
                // With three copies a picture, the picture at place 2 gets the ids 7, 8 and 9. The
                // place counts in the whole list, refused pictures included, so ids from different
                // shards do not meet.
                picture.nId = static_cast<std::int64_t>(places[image]) * nCopies + made.k;
                // Relative to the dated folder, where the document itself is put, so a copy in a
                // subfolder is listed as "subfolder/name".
                picture.fileName =
                    std::filesystem::path(made.strOutputName).lexically_relative(datedFolder);
                picture.width = made.nWidth;
                picture.height = made.nHeight;
                // Each picture owns a block of nMostBoxes ids. With blocks of 4, picture 7 has the
                // box ids 25 to 28 and picture 8 starts at 29, however many boxes were dropped.
                for (std::size_t j = 0; j < moved.kept.size(); ++j)
                    picture.boxes.push_back(
                        CocoOfBox(moved.kept[j].moved, (picture.nId - 1) * nMostBoxes +
                                                           static_cast<std::int64_t>(j) + 1));
                cocoCopies.pictures.push_back(std::move(picture));
            }
        }
        // Added last, after the label fields are settled, and for copies that were not saved as
        // well.
        manifest.Add(line);
    };
    callbacks.progress.hide = [&] { output.ProgressEnd(); };
    // A default stop_token never asks for a stop, so without a watch the batch runs to its end.
    // The callbacks refer to locals of this function and must not be called after it returns.
    AdjustAutoRun(interrupt != nullptr ? interrupt->Token() : std::stop_token(), job, callbacks,
                  environment);
    // Runs after a signal too, so that the copies already written are still described by a
    // document.
    if (coco) {
        std::string written;
        if (const std::optional<std::string> failed =
                WriteCocoOfCopies(cocoCopies, labels.cocoFile, datedFolder, shard, written)) {
            output.Error("the COCO document of the copies could not be written: " + *failed);
            bAllDone = false;
        } else {
            output.Line("labels: " + TerminalText(written));
        }
    }
    // The manifest lists the copies written before the signal.
    if (stopped())
        return interrupted();

    // Even when all copies were saved, a manifest that could not be put in place makes the run
    // fail.
    if (!manifest.Commit()) {
        output.Error("the manifest " + ShortText(manifest.Path()) + " could not be written");
        return 1;
    }
    return bAllDone ? 0 : 1;
}

} // namespace Ombrelic::Cli
