#include "imageio/CleanCopy.h"

#include <FreeImage.h>

#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"

namespace Ombrelic
{

namespace
{

// The format FreeImage gives the copy's name, as the lossless copy's format; nothing else counts.
// Looked up one at a time with every other look-up of the program (the library's is not safe on
// several threads at once).
bool NameGivesFormat(const std::string& name, PreparedCopy::Format format)
{
    const FREE_IMAGE_FORMAT named = CleanCopyFormatOfName(name);
    return format == PreparedCopy::Format::Jpeg ? named == FIF_JPEG : named == FIF_PNG;
}

// The folder the copy's temporary file is written in: the name's own (the working folder for a
// bare name), so that putting it in place is a rename.
std::string FolderOf(const std::string& name)
{
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
}

CleanCopyOutcome DecodedCopy(const ChosenName& chosen, const ChooseCopyName& choose,
                             const std::function<SharedPicture()>& decoded)
{
    CleanCopyOutcome outcome;
    outcome.bDecoded = true;
    const SharedPicture picture = decoded ? decoded() : nullptr;
    if (!picture || !*picture) {
        outcome.status = CleanCopyOutcome::Status::NoPicture;
        return outcome;
    }
    const FreeImageBitmap copy = StripMetadata(picture->get());
    if (!copy) {
        outcome.status = CleanCopyOutcome::Status::NotCopied;
        return outcome;
    }
    outcome.placed = SaveCleanImage(copy.get(), chosen, choose);
    outcome.status = outcome.placed.bPlaced ? CleanCopyOutcome::Status::Written
                                            : CleanCopyOutcome::Status::NotSaved;
    return outcome;
}

} // namespace

PreparedCopy DecoderCopy(const std::string& path, const std::string& folder, ImageDecoder& decoder)
{
    PreparedCopy prepared;
    prepared.copy = decoder.CopyWithoutMetadata(path);
    if (!prepared.copy || prepared.copy->bMetaTag == 0)
        return prepared;
    // The decoder answers with a JPEG or a PNG, as its source was.
    if (prepared.copy->bytes.starts_with("\x89PNG"))
        prepared.format = PreparedCopy::Format::Png;
    prepared.file = WrittenTemporary(folder, {prepared.copy->bytes});
    // The bytes are in the file: they need not be held twice.
    prepared.copy->bytes = std::string();
    return prepared;
}

PreparedCopy LosslessCopy(const std::string& path, const std::string& folder, ImageDecoder& decoder,
                          ReadBuffer& buffer)
{
    if (std::optional<PreparedCopy> direct = PrepareDirectCopy(path, folder, buffer))
        return std::move(*direct);
    return DecoderCopy(path, folder, decoder);
}

CleanCopyOutcome WriteCleanCopy(const std::string& path, const ChosenName& chosen,
                                const ChooseCopyName& choose, ImageDecoder& decoder,
                                ReadBuffer& buffer, const std::function<SharedPicture()>& decoded)
{
    if (!chosen) {
        CleanCopyOutcome outcome;
        outcome.placed.reason = chosen.reason;
        return outcome;
    }
    PreparedCopy prepared = LosslessCopy(path, FolderOf(chosen.path), decoder, buffer);
    // A temporary file that could not be written is not passed over: putting it in place fails
    // with the system's reason.
    if (!prepared.copy || !prepared.file || !NameGivesFormat(chosen.path, prepared.format)) {
        // Dropped before the decoded copy is made: one temporary file at a time.
        prepared.file.reset();
        return DecodedCopy(chosen, choose, decoded);
    }
    CleanCopyOutcome outcome;
    outcome.bDecoded = !prepared.copy->bLossless;
    outcome.placed = PublishCopy(*prepared.file, chosen, choose);
    outcome.status = outcome.placed.bPlaced ? CleanCopyOutcome::Status::Written
                                            : CleanCopyOutcome::Status::NotSaved;
    return outcome;
}

} // namespace Ombrelic
