#include "cli/VariantsCommand.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "adjust/AdjustOutputFolder.h"
#include "adjust/AdjustRandom.h"
#include "cli/CliFolders.h"
#include "cli/CliJson.h"
#include "cli/DecodeRefusal.h"
#include "cli/InterruptWatch.h"
#include "cli/TerminalText.h"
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
        if (m_path.empty())
            return;
        const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
        m_file = std::make_unique<TemporaryOutputFile>(folder.empty() ? "." : folder.string());
    }

    // Why the manifest cannot be written, or nothing.
    std::optional<std::string> Problem(const CopyNameLedger& sources) const
    {
        if (!m_file)
            return std::nullopt;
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

} // namespace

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

int RunVariants(const VariantsOptions& options, ImageDecoder& decoder, CliOutput& output,
                const InterruptWatch* interrupt)
{
    const auto stopped = [interrupt] { return interrupt != nullptr && interrupt->Interrupted(); };
    const std::string saveFolder = options.outputFolder.empty()
                                       ? PageSaveFolder(SettingsDocument::Adjust())
                                       : options.outputFolder;
    if (const std::optional<std::string> problem = OutputFolderProblem(saveFolder)) {
        output.Error(*problem);
        return 2;
    }
    const SourcesOrProblem gathered = GatherSources(options.files, options.bRecursive);
    if (gathered.problem) {
        output.Error(*gathered.problem);
        return 2;
    }
    const std::vector<std::string>& files = gathered.sources.files;
    const CopyNameLedger sources(files);
    Manifest manifest(options.manifest);
    if (const std::optional<std::string> problem = manifest.Problem(sources)) {
        output.Error(*problem);
        return 2;
    }
    if (!options.manifest.empty())
        TemporaryOutputFile::RemoveAbandoned(manifest.Folder()); // its own file is held

    // The batch works on the whole list, as the page's does, so every picture is decoded first.
    bool bAllDone = true;
    ImageListStore store(decoder);
    std::vector<std::string> subfolders; // of the files taken, in the store's order
    const int nFiles = static_cast<int>(files.size());
    output.ProgressBegin("read", nFiles);
    for (int i = 0; i < nFiles && !stopped(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        const std::string& path = files[index];
        if (store.AddImageFile(FileNameOfPath(path), path)) {
            subfolders.push_back(gathered.sources.subfolders[index]);
        } else {
            if (stopped())
                break; // the signal may have ended the decoder on it
            output.Line("refused: " + TerminalText(path) + ": " +
                        TerminalText(DecodeRefusalReason(path, decoder.RefusalCause())));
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
        return 128 + interrupt->Signal();
    };
    if (stopped())
        return interrupted();
    if (store.IsEmpty()) {
        output.Error("no picture to make variants of");
        return 1;
    }

    const std::uint32_t seed = options.seed.value_or(SeedFromTime(SystemAdjustClock()));
    output.Line("seed: " + std::to_string(seed));

    const std::string datedFolder = MakeAdjustOutputFolder(saveFolder, SystemAdjustClock());
    TemporaryOutputFile::RemoveAbandoned(datedFolder);
    for (const std::string& subfolder : std::set<std::string>(subfolders.begin(), subfolders.end()))
        if (!subfolder.empty())
            TemporaryOutputFile::RemoveAbandoned(datedFolder + "/" + subfolder);
    AdjustBatchJob job{SnapshotRecords(store.Records()),
                       [&store](const _IMAGELIST& record) { return store.Picture(record); },
                       options.nCopies, saveFolder, std::move(subfolders)};
    AdjustBatchEnvironment environment;
    environment.initialWait = std::chrono::milliseconds(0);
    environment.perImageWait = std::chrono::milliseconds(0);
    environment.seed = seed;
    AdjustBatchCallbacks callbacks;
    callbacks.progress.setRange = [&](int nMax) { output.ProgressBegin("variants", nMax); };
    callbacks.progress.setPos = [&](int nPos) { output.ProgressAdvance(nPos); };
    callbacks.switches = [&] { return AdjustBatchSwitches{options.bRotate, options.bFlip}; };
    callbacks.copyDone = [&](const AdjustBatchCopy& made) {
        const std::string& source = job.records[static_cast<std::size_t>(made.nImage)].strFilePath;
        bAllDone = bAllDone && made.bSaved;
        output.Line(CopyLine(source, made));
        manifest.Add(ManifestLine(source, seed, made));
    };
    callbacks.progress.hide = [&] { output.ProgressEnd(); };
    AdjustAutoRun(interrupt != nullptr ? interrupt->Token() : std::stop_token(), job, callbacks,
                  environment);
    // The manifest lists the copies written before the signal.
    if (stopped())
        return interrupted();

    if (!manifest.Commit()) {
        output.Error("the manifest " + ShortText(manifest.Path()) + " could not be written");
        return 1;
    }
    return bAllDone ? 0 : 1;
}

} // namespace Ombrelic::Cli
