#pragma once

#include <optional>
#include <string>

#include "model/ImageDecoder.h"

namespace Ombrelic
{

// The decoded copy of a picture file's bytes (ImageDecoder::ReencodeWithoutMetadata): decoded with
// the loader's checks and turned upright, as DecodeFile has it, with the mark and the tag rows
// taken there; a marked picture's metadata emptied and the picture encoded in `format` at its
// defaults (EncodeCleanImageBytes). The bytes are let go of once decoded. Nothing when the
// decoder refuses them.
std::optional<FileCopy> ReencodeBytesWithoutMetadata(std::string& bytes, FREE_IMAGE_FORMAT format);

} // namespace Ombrelic
