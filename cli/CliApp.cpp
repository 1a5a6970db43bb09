/*
 * Declares the command line, fills one options struct for the chosen command and hands it to that
 * command's Run function. RunCli builds the parser, whose options write straight into one shared
 * Commands object, so the values are valid once parsing has succeeded; RunCommand then looks at
 * which subcommand was parsed. The search and download commands get the deployment settings and no
 * decoder, while clean, tags and variants get a decoder and no settings from here. What RunCommand
 * returns becomes the exit status, and help, parse errors and exceptions are turned into statuses
 * in RunCli.
 */
#include "cli/CliApp.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "cli/CleanCommand.h"
#include "cli/DownloadCommand.h"
#include "cli/InterruptWatch.h"
#include "cli/SearchCommand.h"
#include "cli/TagsCommand.h"
#include "cli/VariantsCommand.h"
#include "decoder/DecoderPool.h"
#include "decoder/SandboxDecoder.h"
#include "imagedown/SearchPaging.h"
#include "imageio/PictureFolders.h"
#include "platform/InOrderWork.h"
#include "platform/UserCacheFolder.h"

namespace Ombrelic::Cli
{

namespace
{

std::string VersionText()
{
    return "ombrelic-cli " + std::to_string(OMBRELIC_VERSION_MAJOR) + "." +
           std::to_string(OMBRELIC_VERSION_MINOR) + "." + std::to_string(OMBRELIC_VERSION_BUILD) +
           "." + std::to_string(OMBRELIC_VERSION_REVISION);
}

// Used twice: as the program's footer, which the subcommands inherit, and again at the end of the
// variants footer.
constexpr char kFooter[] =
    "Exit status: 0 when everything was done, 1 when a file, a copy or an exchange failed, 2 for "
    "a bad command line, folder or settings file, 128 + the signal when SIGINT, SIGTERM or SIGHUP "
    "stopped clean or variants. Source files are never written.";

// The decoder for the commands that read pictures: the sandboxed helper installed with this
// program; for a command that decodes pictures on several threads, a pool of helpers, one for
// every core the program may use (at most kMostHelpers), started as they are needed: a thread
// waiting for its helper's picture leaves its core to that helper.
constexpr unsigned kMostHelpers = 16;
// Returns null after printing the error when the helper cannot be run; RunCommand turns that into
// status 1. The caller owns the decoder, and through it every helper in a pool.
std::unique_ptr<ImageDecoder> MakeDecoder(CliOutput& output, bool bManyAtOnce)
{
    const std::string helper = SandboxDecoder::DefaultHelperPath();
    // Tested once before any decoder is made, so a missing helper gives a single message for the
    // whole run. X_OK asks for execute permission, not just for the file to be there.
    if (access(helper.c_str(), X_OK) != 0) {
        output.Error("the decoder helper " + helper +
                     " is missing; it is installed with the program");
        return nullptr;
    }
    // The lower bound keeps the count usable even if the core count comes back as 0: 0 gives 1, 6
    // gives 6 and 64 gives 16.
    const unsigned nHelpers = bManyAtOnce ? std::clamp(UsableCores(), 1u, kMostHelpers) : 1;
    // A single helper needs no pool around it. This is the path of tags and of lossless clean, and
    // of the other two cases on one core.
    if (nHelpers == 1)
        return std::make_unique<SandboxDecoder>();
    std::vector<std::unique_ptr<ImageDecoder>> decoders;
    for (unsigned i = 0; i < nHelpers; ++i)
        decoders.push_back(std::make_unique<SandboxDecoder>());
    // The vector of unique_ptr cannot be copied, so ownership of the helpers moves into the pool.
    return std::make_unique<DecoderPool>(std::move(decoders));
}

// The deployment settings for the network commands; nothing when the file cannot be read.
std::optional<DeploymentSettings> LoadSettings(CliOutput& output)
{
    const std::string path = DeploymentSettingsPath();
    // The temporary stream only tests that the file opens for reading and closes at the end of the
    // condition. The contents are not looked at until the load below.
    if (!std::ifstream(path)) {
        output.Error("the deployment settings " + path + " cannot be read");
        return std::nullopt;
    }
    DeploymentSettings settings = LoadDeploymentSettings(path);
    // Set after the load, so that it replaces whatever cache folder the loaded settings hold.
    settings.cacheFolder = UserCacheFolder();
    return settings;
}

// The place where parsed values land. The options keep references to these fields, so the object
// must stay at the same address from the first Add call until parsing is over; copying or moving
// it in between would leave the parser writing to the old one. The CLI pointers are owned by the
// parser, not by this struct, and are null until the matching Add function has run.
struct Commands {
    CLI::App* clean = nullptr;
    CLI::App* tags = nullptr;
    CLI::App* variants = nullptr;
    CLI::App* search = nullptr;
    CLI::App* download = nullptr;
    // Kept because its count tells whether --seed was given at all; the value alone cannot, since
    // 0 is a valid seed.
    CLI::Option* seed = nullptr;
    std::uint32_t nSeed = 0;
    // Held as text for the parser and turned into a RotateFill in RunCommand. The initial value is
    // what applies when the option is absent.
    std::string rotateFill = "mirror";
    bool bWeb = false;
    bool bFull = false;
    CleanOptions cleanOptions;
    TagsOptions tagsOptions;
    VariantsOptions variantsOptions;
    SearchOptions searchOptions;
    DownloadOptions downloadOptions;
};

// Like the other Add functions, only declares options and binds them to fields of c; nothing is
// read or written on disk until RunCommand. A field whose option is absent keeps the default of
// its struct.
void AddClean(CLI::App& app, Commands& c)
{
    CleanOptions& o = c.cleanOptions;
    c.clean = app.add_subcommand(
        "clean", "Write a copy without any metadata of each JPEG or PNG file that carries some, "
                 "named <title>_Clear<ext>: the compressed data kept as it is (lossless), turned "
                 "upright by a lossless transform, or re-encoded with the source's own "
                 "quantisation tables and chroma subsampling where no lossless turn fits "
                 "(reencoded). One line per file: cleaned (lossless or reencoded) with the kinds "
                 "of metadata left out, no metadata, or refused with the reason.");
    c.clean->add_option("files", o.files, "Pictures to clean (with -r, folders too)")->required();
    // The limit in the help text is built from the constant, so changing kMaxFolderPictures
    // changes the help with it.
    c.clean->add_flag("-r,--recursive", o.bRecursive,
                      "Take folders: each stands for the JPEG and PNG files in it and its "
                      "subfolders (hidden ones and symbolic links inside passed over, at most " +
                          std::to_string(kMaxFolderPictures) +
                          "), whose copies go to the same subfolders of the output folder");
    c.clean->add_option("-o,--output", o.outputFolder,
                        "Folder for the copies (default: the metadata page's save folder from "
                        "env.xml, else the Pictures folder)");
    c.clean->add_flag("--reencode", o.bReencode,
                      "Write a decoded copy instead: the picture decoded, upright, and encoded "
                      "again with the format's defaults (JPEG at quality 75: smaller, not "
                      "lossless)");
    c.clean->add_flag(
        "--verify", o.bVerify,
        "Read each copy back through the decoder: no metadata left, it decodes, and a "
        "lossless copy shows the source's pixels; one that fails is removed and its "
        "file refused");
    c.clean->add_flag("--keep-dates", o.bKeepDates,
                      "Give each copy its source's access and modification times, as cp -p "
                      "does (by default a copy has the time it was written)");
    c.clean->add_flag("--json", o.bJson,
                      "One JSON object per file: source, result, copy (lossless or reencoded), "
                      "output, had_metadata, "
                      "tags_removed (EXIF rows; other models count only in had_metadata), "
                      "removed (the kinds of metadata left out), verified, dates_kept, reason");
}

void AddTags(CLI::App& app, Commands& c)
{
    TagsOptions& o = c.tagsOptions;
    c.tags = app.add_subcommand(
        "tags", "List the EXIF tags of a picture as the metadata page shows them: key and value, "
                "separated by a tab, one per line.");
    c.tags->add_option("file", o.file, "Picture to read")->required();
    c.tags->add_flag("--json", o.bJson,
                     "One JSON object: source, had_metadata, tags [{key, value}]");
}

void AddVariants(CLI::App& app, Commands& c)
{
    VariantsOptions& o = c.variantsOptions;
    c.variants = app.add_subcommand(
        "variants", "Write random altered copies of each picture as the variant page's batch does "
                    "(crop, gamma, brightness, contrast; optional flip and rotation), named "
                    "<title>_Adjust_Auto<k><ext> in a folder named after today's date. Prints the "
                    "seed first; the same seed writes the same files.");
    c.variants->add_option("files", o.files, "Pictures to alter (with -r, folders too)")
        ->required();
    c.variants->add_flag("-r,--recursive", o.bRecursive,
                         "Take folders: each stands for the JPEG and PNG files in it and its "
                         "subfolders (hidden ones and symbolic links inside passed over, at most " +
                             std::to_string(kMaxFolderPictures) +
                             "), whose copies go to the same subfolders of the dated folder");
    // Both ends of the range are allowed, so 0 and 6 are parse errors and end with status 2. The
    // default shown in the help is read from o.nCopies at this point, so it follows the struct.
    c.variants->add_option("-n,--copies", o.nCopies, "Copies per picture")
        ->check(CLI::Range(1, 5))
        ->capture_default_str();
    c.variants->add_flag("--flip", o.bFlip, "Flip every copy left to right");
    c.variants->add_flag("--rotate", o.bRotate, "Rotate every copy by a random angle (-15..15)");
    c.seed = c.variants->add_option("--seed", c.nSeed,
                                    "Seed of the random values, 0..4294967295 (default: the time "
                                    "in seconds)");
    c.variants->add_option("-o,--output", o.outputFolder,
                           "Save folder; the dated folder is made in it (default: the variant "
                           "page's save folder from env_adjust.xml, else the Pictures folder)");
    c.variants->add_option("--manifest", o.manifest,
                           "Write one JSON line per copy to this file: source, copy, output, seed, "
                           "flip, rotate, angle, crop, gamma, brightness, contrast (with --labels "
                           "also label, kept and dropped boxes)");
    c.variants->add_option("--labels", o.labels,
                           "Boxes that follow each copy: yolo (<title>.txt beside the picture, or "
                           "in labels/ beside its images/ folder; a label written beside each "
                           "copy) or coco:FILE (one COCO document; one written for the copies in "
                           "the dated folder)");
    c.variants->add_option("--min-visible", o.dMinVisible,
                           "Drop a box with less than this share (0..1, default 0.3) of its area "
                           "left in the copy");
    c.variants->add_option("--name", o.nameTemplate,
                           "File names of the copies from {title} {ext} {k} {k:03} {seed} {date} "
                           "(default: {title}_Adjust_Auto{k}{ext}); refused when two copies "
                           "would get the same name");
    c.variants
        ->add_option("--rotate-fill", c.rotateFill,
                     "The corners a rotation uncovers: mirror (mirrored, the default) or "
                     "crop (the largest upright part, scaled back to full size)")
        ->check(CLI::Validator(
            [](const std::string& value) {
                // An empty string tells the parser that the value is accepted; any other string is
                // the error text. "blur" gives "takes mirror or crop, not blur" and status 2, so
                // RunCommand can treat everything but "crop" as mirror.
                return value == "mirror" || value == "crop" ? std::string()
                                                            : "takes mirror or crop, not " + value;
            },
            ""));
    c.variants->add_option("--shard", o.shard,
                           "Make only the copies of the pictures at places K, K+N, ... of the "
                           "sorted list, with the values of the whole run (needs --seed; N shards "
                           "write the files of one run)");
    // A footer set here replaces the one inherited from the program, so the exit statuses are
    // appended by hand. The std::string is needed because two character arrays cannot be added.
    c.variants->footer(
        "Examples:\n"
        "  ombrelic-cli variants --labels yolo --min-visible 0.5 --rotate data/images/*.jpg\n"
        "  ombrelic-cli variants --labels coco:train.json --flip train/*.jpg\n"
        "  ombrelic-cli variants -n 5 --name '{title}_{k:03}{ext}' photos/*.jpg\n"
        "  ombrelic-cli variants --rotate --rotate-fill crop photos/*.jpg\n"
        "  ombrelic-cli variants --seed 1700000000 --shard $SLURM_ARRAY_TASK_ID/8 data/*.jpg\n\n" +
        std::string(kFooter));
}

void AddSearch(CLI::App& app, Commands& c)
{
    SearchOptions& o = c.searchOptions;
    c.search = app.add_subcommand(
        "search", "List the hits of one result page of the image-search service: id, width, "
                  "height, size in bytes, web-size URL and full-size URL, tab-separated.");
    c.search->add_option("keyword", o.keyword, "What to search for (at least 2 bytes)")->required();
    // The cast gives both bounds the same type, which the Range template needs to deduce its
    // argument. Pages start at 1.
    c.search->add_option("--page", o.nPage, "Result page (60 hits each)")
        ->check(CLI::Range(1, static_cast<int>(kMaxPages)))
        ->capture_default_str();
    c.search->add_flag("--json", o.bJson, "One JSON object per hit");
}

void AddDownload(CLI::App& app, Commands& c)
{
    DownloadOptions& o = c.downloadOptions;
    c.download = app.add_subcommand(
        "download", "Save the web-size (640 pixels wide) or full-size picture of one hit as "
                    "<keyword>_Web_<id> or <keyword>_Full_<id> with .jpg or .png.");
    c.download->add_option("keyword", o.keyword, "The keyword of the search")->required();
    c.download->add_option("--id", o.nId, "Id of the hit, as `search` lists it")->required();
    CLI::Option_group* kind = c.download->add_option_group("size", "Which picture of the hit");
    kind->add_flag("--web", c.bWeb, "The web-size picture");
    kind->add_flag("--full", c.bFull, "The full-size picture");
    // Exactly one of the two flags: neither or both is a parse error. RunCommand relies on this
    // and reads only bFull.
    kind->require_option(1);
    c.download->add_option("--page", o.nPage, "Result page that holds the hit")
        ->check(CLI::Range(1, static_cast<int>(kMaxPages)))
        ->capture_default_str();
    c.download->add_option("-o,--output", o.outputFolder,
                           "Folder for the picture (default: the Pictures folder)");
}

// Relies on the parser having accepted exactly one subcommand, so what is left after the tests for
// search, download, clean and tags must be variants.
int RunCommand(Commands& c, CliOutput& output)
{
    if (c.search->parsed() || c.download->parsed()) {
        // Loaded only for the network commands, so the others work without a settings file.
        const std::optional<DeploymentSettings> settings = LoadSettings(output);
        if (!settings)
            return 2;
        if (c.search->parsed())
            return RunSearch(c.searchOptions, *settings, output);
        // No --full means that --web was given, because the option group lets nothing else
        // through.
        c.downloadOptions.kind = c.bFull ? DownloadKind::Full : DownloadKind::Web;
        return RunDownload(c.downloadOptions, *settings, output);
    }
    // The commands that write files stop cleanly on a signal; the watch comes before the
    // decoder's thread, which takes the blocked signals over.
    std::optional<InterruptWatch> interrupt;
    // For tags the optional stays empty and no watch is created. It is declared before the
    // decoder, so it is also destroyed after it.
    if (c.clean->parsed() || c.variants->parsed())
        interrupt.emplace();
    // The metadata page's copies and the variants decode on the threads that make the copies.
    const std::unique_ptr<ImageDecoder> decoder = MakeDecoder(
        output, (c.clean->parsed() && c.cleanOptions.bReencode) || c.variants->parsed());
    if (!decoder)
        return 1;
    // Dereferencing the optional is valid here and in the variants call below because those are
    // the two commands for which it was filled above.
    if (c.clean->parsed())
        return RunClean(c.cleanOptions, *decoder, output, &*interrupt);
    if (c.tags->parsed())
        return RunTags(c.tagsOptions, *decoder, output);
    // With --seed 0 the count is 1 and the seed becomes 0; without the option the seed in the
    // options is left as it was, which lets RunVariants tell the two apart.
    if (c.seed->count() > 0)
        c.variantsOptions.seed = c.nSeed;
    c.variantsOptions.fill = c.rotateFill == "crop" ? RotateFill::Crop : RotateFill::Mirror;
    return RunVariants(c.variantsOptions, *decoder, output, &*interrupt);
}

} // namespace

// Returns the exit status of the process. The handlers at the end keep exceptions from leaving
// this function, including those thrown while the options are being declared.
int RunCli(int argc, char** argv)
{
    try {
        CLI::App app("Ombrelic's metadata removal, variants and image search from a terminal.",
                     "ombrelic-cli");
        app.set_version_flag("--version", VersionText());
        // A subcommand copies the footer and the fallthrough setting from its parent at the moment
        // it is added, so both must be set before the Add calls below. Moved after them, --quiet
        // behind a command name would no longer reach the program's own flag.
        app.footer(kFooter);
        app.require_subcommand(1);
        // --quiet may come before or after the command.
        app.fallthrough();
        bool bQuiet = false;
        app.add_flag("-q,--quiet", bQuiet, "No progress bar on stderr");
        // Lives in this scope so that the references held by the options stay valid through
        // parsing and the run.
        Commands commands;
        AddClean(app, commands);
        AddTags(app, commands);
        AddVariants(app, commands);
        AddSearch(app, commands);
        AddDownload(app, commands);
        try {
            app.parse(argc, argv);
        } catch (const CLI::ParseError& error) {
            // The library also throws for --help and --version, with an exit code of 0. The exit
            // call prints the help, version or error text and returns the code; its various
            // nonzero codes all become 2, the status for a bad command line.
            return app.exit(error) == 0 ? 0 : 2;
        }
        // Made only after parsing, when bQuiet has its final value. The progress bar needs stderr
        // to be a terminal, so it stays on when only stdout is piped and goes away when stderr is
        // redirected to a file.
        CliOutput output(std::cout, std::cerr, !bQuiet && isatty(STDERR_FILENO) == 1);
        return RunCommand(commands, output);
    } catch (const std::exception& error) {
        // Written to std::cerr directly because the CliOutput belongs to the try block and is gone
        // by now.
        std::cerr << "ombrelic-cli: " << error.what() << '\n';
        return 1;
    } catch (...) {
        // Catches thrown values that do not derive from std::exception and so have no text to
        // show.
        std::cerr << "ombrelic-cli: unexpected failure\n";
        return 1;
    }
}

} // namespace Ombrelic::Cli
