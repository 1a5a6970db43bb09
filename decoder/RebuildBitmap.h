#pragma once

#include <optional>

#include "decoder/DecoderProtocol.h"
#include "model/ImageDecoder.h"

namespace Ombrelic
{

// The program's side of a Decoded answer: checks every field against the memory file that came
// with it (DecoderProtocol::IsWellFormed, with the preview bound for the answer to a preview
// request), then builds a bitmap of its own from the properties, copies the pixels, palette,
// transparency table and ICC profile into it, and reads the tag rows. Nothing when anything does
// not fit, or when the memory file is not sealed against shrinking; the file is only read.
std::optional<DecodedImage> RebuildDecodedImage(const DecoderProtocol::Answer& answer, int data,
                                                bool preview = false);

// The program's side of a Copied answer to a request for `task` (CopyWithoutMetadata or
// Reencode): checked against its sealed memory file (DecoderProtocol::IsWellFormedCopy), the tag
// rows read and the copy's bytes taken out. Nothing when anything does not fit, or the copy's
// kind is not one the task makes (a decoded copy is never lossless; only it can be Unencodable).
std::optional<FileCopy>
RebuildFileCopy(const DecoderProtocol::Answer& answer, int data,
                DecoderProtocol::Task task = DecoderProtocol::Task::CopyWithoutMetadata);

// The helper's answer to a request for a decoded copy (Task::Reencode): the copy, or a marked
// picture too large for the helper to encode (past kLargestPictureEncodedInHelper).
struct ReencodeAnswer {
    std::optional<FileCopy> copy;
    std::optional<DecodedImage> picture;
};

// The program's side of that answer: a Copied one as RebuildFileCopy takes it for the task; a
// Decoded one as RebuildDecodedImage takes it, and only for a marked picture past the bound.
// Nothing when anything does not fit.
std::optional<ReencodeAnswer> RebuildReencodeAnswer(const DecoderProtocol::Answer& answer,
                                                    int data);

// The program's side of a Described answer: the mark and the rows, read from the memory file
// after the same checks (DecoderProtocol::IsWellFormedFacts, sealed against shrinking).
std::optional<PictureFacts> RebuildFacts(const DecoderProtocol::Answer& answer, int data);

} // namespace Ombrelic
