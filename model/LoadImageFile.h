#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/FreeImageBitmap.h"
#include "model/ReadBuffer.h"

namespace Ombrelic
{

// Largest decoded image that LoadImageFile takes, and largest file it reads: 1 GiB. A
// 200-megapixel photo is 600 MB at 24 bits and still loads; a header claiming 100000 x 100000
// pixels (30 GB) is refused before any pixel memory is taken. The bound is in bytes because a
// picture's memory is what a decode costs.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 30;

// Bytes of one line of pixels as FreeImage lays it out: rounded up to whole 4-byte words.
std::uint64_t LinePitch(std::uint64_t width, std::uint64_t bpp);
// Whether a picture of this size decodes within kMaxImageBytes, counted as FreeImage lays its
// pixels out (LinePitch bytes a line). The decoder helper and the program that checks its answers
// both judge the bound with this, so a picture one takes the other takes too.
bool FitsDecodeBound(std::uint64_t width, std::uint64_t height, std::uint64_t bpp);

// Largest search preview, in pixels as decoded, that DecodePreviewBytes takes: 4 megapixels,
// room for any preview a search service sends and for a JPEG of 16384 x 16384 read at an eighth.
constexpr std::uint64_t kMaxPreviewPixels = std::uint64_t{1} << 22;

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
// The first `size` bytes of a file (fewer when it is shorter), read as ReadWholeFile reads, for a
// caller that knows the size already; nothing when it cannot be read or `size` is over
// kMaxImageBytes.
std::optional<std::string> ReadFileStart(int fd, std::uint64_t size);
// ReadWholeFile into `buffer`, which keeps its memory from one file to the next: the bytes read,
// seen in `buffer`.
std::optional<std::string_view> ReadWholeFileInto(int fd, ReadBuffer& buffer);
// Decodes a JPEG or PNG held in memory with the checks above, or gives null.
FreeImageBitmap DecodeImageBytes(std::string& bytes);
// What the list needs of a picked file, with the checks above: a JPEG read without its pixels
// (header and metadata only), a PNG decoded whole (its text may follow the pixels). The bitmap
// carries the metadata; for a JPEG it holds no pixels (FreeImage_HasPixels is false).
FreeImageBitmap DecodeFactsBytes(std::string& bytes);
// Decodes the bytes of a search preview that is shown `side` pixels across (1 to 32767), with the
// checks above: a JPEG is read at the smallest of an eighth, a quarter, a half or full scale whose
// longer side still reaches `side`, and a preview that would decode to more than
// kMaxPreviewPixels is refused before its pixels are decoded. A reduced JPEG carries its full
// size as two comment tags.
FreeImageBitmap DecodePreviewBytes(std::string& bytes, unsigned side);

} // namespace Ombrelic
