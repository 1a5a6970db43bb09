#include "cli/CleanCommand.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "cli/CliFolders.h"
#include "cli/CliJson.h"
#include "cli/CopyCheck.h"
#include "imageio/CFileNameParts.h"
#include "imageio/MakeClearFileName.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "model/ImageListStore.h"
#include "platform/TemporaryOutputFile.h"

namespace Ombrelic::Cli
{

namespace
{

CleanResult Refused(CleanResult result, std::string reason)
{
    result.status = CleanStatus::Refused;
    result.output.clear();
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

// A name in the copy's folder, with its extension (which picks the format), that no entry has:
// where a copy waits to be read back before it takes its own name.
std::string StagingName(const std::string& output)
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    const CFileNameParts parts(output);
    for (;;) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        const std::string name = parts.Folder() + ".ombrelic-verify-" + suffix + parts.Extension();
        std::error_code error;
        if (std::filesystem::symlink_status(name, error).type() ==
            std::filesystem::file_type::not_found)
            return name;
    }
}

const char* CopyKindText(CopyKind kind)
{
    return kind == CopyKind::Lossless ? "lossless" : "reencoded";
}

// The copy's bytes, whole under `name` or not at all.
bool WriteCopy(const std::string& bytes, const std::string& name)
{
    TemporaryOutputFile file(CFileNameParts(name).Folder());
    return file.IsOpen() && file.Write(bytes) && file.Commit(name);
}

// Puts a copy read back under its staging name in place, or takes it back and refuses the file.
// Whether it is in place.
bool PlaceVerified(CleanResult& result, const std::string& written, const std::string& output,
                   const std::optional<std::string>& problem)
{
    std::error_code error;
    if (problem) {
        std::filesystem::remove(written, error);
        result = Refused(result, *problem + " (copy removed)");
        result.verified = false;
        result.copyKind.reset();
        return false;
    }
    std::filesystem::rename(written, output, error);
    if (error) {
        std::filesystem::remove(written, error);
        result = Refused(result, "the copy could not be written to " + output);
        result.copyKind.reset();
        return false;
    }
    result.verified = true;
    return true;
}

CleanResult CleanLosslessly(const std::string& path, const std::string& saveFolder,
                            CopyNameLedger& names, ImageDecoder& decoder, bool bVerify)
{
    CleanResult result;
    result.source = path;
    const std::optional<FileCopy> copy = decoder.CopyWithoutMetadata(path);
    if (!copy)
        return Refused(result, DecodeRefusalReason(path));
    result.hadMetadata = copy->bMetaTag != 0;
    if (copy->bMetaTag == 0) {
        result.status = CleanStatus::NoMetadata;
        return result;
    }
    const std::string output = names.Choose(MakeClearFileName(saveFolder, path));
    const std::string written = bVerify ? StagingName(output) : output;
    if (!WriteCopy(copy->bytes, written))
        return Refused(result, "the copy could not be written to " + output);
    result.nExifRowsRemoved = static_cast<int>(copy->exifRows.size());
    result.copyKind = copy->bLossless ? CopyKind::Lossless : CopyKind::Reencoded;
    if (bVerify && !PlaceVerified(result, written, output,
                                  CopyProblem(decoder, path, written, *copy)))
        return result;
    result.status = CleanStatus::Cleaned;
    result.output = output;
    names.Written(output);
    return result;
}

} // namespace

CleanResult CleanFile(const std::string& path, const std::string& saveFolder,
                      CopyNameLedger& names, ImageDecoder& decoder, bool bVerify, bool bReencode)
{
    if (!bReencode)
        return CleanLosslessly(path, saveFolder, names, decoder, bVerify);
    CleanResult result;
    result.source = path;
    // One record at a time: a long list never holds more than one decoded picture.
    ImageListStore store(decoder);
    if (!store.AddImageFile(FileNameOfPath(path), path))
        return Refused(result, DecodeRefusalReason(path));
    const _IMAGELIST& record = store.GetAt(0);
    result.hadMetadata = record.bMetaTag != 0;
    if (record.bMetaTag == 0) {
        result.status = CleanStatus::NoMetadata;
        return result;
    }

    const FreeImageBitmap copy = StripMetadata(record.pDib);
    if (!copy)
        return Refused(result, "the picture could not be copied");
    const std::string output = names.Choose(MakeClearFileName(saveFolder, record.strFilePath));
    // With --verify the copy is read back under a name of its own first, so that a copy that
    // fails never replaces a good one from an earlier run.
    const std::string written = bVerify ? StagingName(output) : output;
    if (!SaveCleanImage(copy.get(), written))
        return Refused(result, "the copy could not be written to " + output);
    result.nExifRowsRemoved = static_cast<int>(record.exifRows.size());
    result.copyKind = CopyKind::Reencoded;

    if (bVerify && !PlaceVerified(result, written, output, VerifyProblem(decoder, written)))
        return result;
    result.status = CleanStatus::Cleaned;
    result.output = output;
    names.Written(output);
    return result;
}

std::string CleanResultLine(const CleanResult& result)
{
    switch (result.status) {
    case CleanStatus::Cleaned:
        return std::string(result.verified.value_or(false) ? "cleaned and verified (" : "cleaned (") +
               CopyKindText(result.copyKind.value_or(CopyKind::Reencoded)) +
               "): " + result.source + " -> " + result.output;
    case CleanStatus::NoMetadata:
        return "no metadata: " + result.source;
    case CleanStatus::Refused:
        break;
    }
    return "refused: " + result.source + ": " + result.reason;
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
    line["verified"] = result.verified ? Json::Value(*result.verified) : Json::Value();
    line["reason"] = TextOrNull(result.reason);
    return line;
}

int RunClean(const CleanOptions& options, ImageDecoder& decoder, CliOutput& output)
{
    const std::string saveFolder = options.outputFolder.empty()
                                       ? PageSaveFolder(SettingsDocument::MetaClear())
                                       : options.outputFolder;
    if (const std::optional<std::string> problem = OutputFolderProblem(saveFolder)) {
        output.Error(*problem);
        return 2;
    }
    CopyNameLedger names(options.files);
    bool bAllHandled = true;
    const int nFiles = static_cast<int>(options.files.size());
    output.ProgressBegin("clean", nFiles);
    for (int i = 0; i < nFiles; ++i) {
        const CleanResult result = CleanFile(options.files[static_cast<std::size_t>(i)], saveFolder,
                                             names, decoder, options.bVerify, options.bReencode);
        bAllHandled = bAllHandled && result.status != CleanStatus::Refused;
        output.Line(options.bJson ? JsonLine(CleanResultJson(result)) : CleanResultLine(result));
        output.ProgressAdvance(i + 1);
    }
    output.ProgressEnd();
    return bAllHandled ? 0 : 1;
}

} // namespace Ombrelic::Cli
