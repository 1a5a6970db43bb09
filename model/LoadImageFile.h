#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// Largest decoded image that LoadImageFile takes, and largest file it reads: 1 GiB. A
// 200-megapixel photo is 600 MB at 24 bits and still loads; a header claiming 100000 x 100000
// pixels (30 GB) is refused before any pixel memory is taken. The bound is in bytes because the
// pages keep every listed image decoded.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 30;

// Decodes a picked file, or gives null. Only JPEG and PNG are taken, recognised by their contents
// whatever the file's name; the bitmap is loaded with the library's default flags, so with its
// metadata.
//
// Beyond that it gives null, without hanging or taking unbounded memory, for anything that is
// not a regular readable file (folders, pipes), an empty file, a size over kMaxImageBytes, and a
// JPEG cut short. The file is opened for
// reading only, and read once: the checks and the decoder see the same bytes.
FreeImageBitmap LoadImageFile(const std::string& path);

// The steps of LoadImageFile, for a decoder that gets the file from elsewhere.
//
// Opens a picked file for reading only: a descriptor of a regular file (the caller closes it),
// or -1.
int OpenPictureFile(const std::string& path);
// The whole contents of a regular file, read from its start without moving the descriptor's
// offset; nothing when it is not a regular file, cannot be read or is over kMaxImageBytes.
std::optional<std::string> ReadWholeFile(int fd);
// Decodes a JPEG or PNG held in memory with the checks above, or gives null.
FreeImageBitmap DecodeImageBytes(std::string& bytes);

} // namespace Ombrelic
