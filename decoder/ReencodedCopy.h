#pragma once

#include <optional>
#include <string>

#include "model/ImageDecoder.h"

namespace Ombrelic
{

// A picture decoded for its decoded copy (ImageDecoder::ReencodeWithoutMetadata), not yet
// encoded: the copy's facts (mark, rows, upright size; no bytes) and, for a marked picture, the
// upright picture with its metadata.
struct PictureToReencode {
    FileCopy copy;
    FreeImageBitmap picture;
};

// Decodes a picture file's bytes with the loader's checks and turns it upright, as DecodeFile has
// it, with the mark and the tag rows taken there; the bytes are let go of once decoded. Nothing
// when the decoder refuses them.
std::optional<PictureToReencode> DecodeToReencode(std::string& bytes);

// The copy's bytes from a picture given up to it: its metadata emptied and the picture encoded in
// `format` at its defaults (EncodeCleanImageBytes), the picture let go of with the encoding.
// Nothing when the format cannot take it.
std::optional<std::string> ReencodedBytes(FreeImageBitmap picture, FREE_IMAGE_FORMAT format);

// The whole decoded copy: DecodeToReencode, then ReencodedBytes for a marked picture.
std::optional<FileCopy> ReencodeBytesWithoutMetadata(std::string& bytes, FREE_IMAGE_FORMAT format);

} // namespace Ombrelic
