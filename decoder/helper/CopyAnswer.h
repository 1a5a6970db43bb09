#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "decoder/SharedAnswerFile.h"
#include "model/ImageDecoder.h"

namespace OmbrelicHelper
{

// The helper's copy of a JPEG or PNG file without its metadata (Ombrelic::FileCopy): the file is
// checked as the decoder checks it (JPEG or PNG by its contents, within the decode bound, complete
// to its end marker or IEND chunk), its header and metadata are read without its pixels for the
// mark, the tag rows and the Orientation, its metadata segments or chunks are left out, and a JPEG
// whose Orientation is not 1 is turned upright (TurnJpeg). A file that carries no metadata at all
// gets no copy (bMetaTag 0, no bytes). Nothing when the file is refused or cannot be copied.
std::optional<Ombrelic::FileCopy> MakeCopyWithoutMetadata(std::string& bytes);

// Answers a request for such a copy: Copied with the rows and the copy in the shared file, or
// Refused. False only when the answer could not be sent.
bool AnswerCopyRequest(int socket, int input, Ombrelic::SharedAnswerFile& file);

// Answers a request for a decoded copy in the library's format number `format`
// (Ombrelic::ReencodeBytesWithoutMetadata): Copied, Reencoded with the copy, None for a picture
// without metadata, Unencodable when the format cannot take the picture; or Refused.
bool AnswerReencodeRequest(int socket, int input, std::uint32_t format,
                           Ombrelic::SharedAnswerFile& file);

} // namespace OmbrelicHelper
