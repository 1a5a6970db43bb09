// The walk of JPEG segments and PNG chunks that leaves metadata out of a copy, and the reading of
// their headers (size, depth, EXIF Orientation), on any bytes: neither reads out of bounds; a
// copy the walk makes is no longer than the file, starts as the file does, holds no metadata
// segment or chunk (walking it again leaves out nothing and gives the same bytes), and counts
// what it left out; its pieces lie inside the file; the scans counted with a bound are the walk's
// own count, cut at one past the bound; a header read gives a size and depth, and an Orientation
// from 1 to 8 or none.

#include <algorithm>
#include <string>

#include "imageio/PictureHeader.h"
#include "imageio/StrippedFile.h"
#include "support/FuzzInput.h"

namespace
{

template <typename Strip> void CheckStrip(const std::string& bytes, Strip strip, std::size_t start)
{
    const std::optional<Ombrelic::StrippedFile> stripped = strip(bytes);
    if (!stripped)
        return;
    FUZZ_CHECK(stripped->bytes.size() <= bytes.size());
    FUZZ_CHECK(stripped->bytes.compare(0, start, bytes, 0, start) == 0);
    const std::optional<Ombrelic::StrippedFile> again = strip(stripped->bytes);
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->nDropped == 0);
    FUZZ_CHECK(again->bytes == stripped->bytes);
    FUZZ_CHECK(stripped->nDropped == 0 || stripped->bytes.size() < bytes.size());
}

template <typename Pieces> void CheckPieces(const std::string& bytes, Pieces pieces)
{
    const std::optional<Ombrelic::StrippedPieces> kept = pieces(bytes);
    if (!kept)
        return;
    for (const Ombrelic::SourceRange piece : kept->pieces)
        FUZZ_CHECK(piece.offset <= bytes.size() && bytes.size() - piece.offset >= piece.size);
    FUZZ_CHECK(kept->Size() <= bytes.size());
}

// The count of scans with a bound against the whole walk's: a walk that reaches the end marker
// counts every scan; a bounded count stops one past its bound.
void CheckScanCount(const std::string& bytes)
{
    const unsigned all = Ombrelic::CountJpegScans(bytes, ~0u);
    if (const std::optional<Ombrelic::StrippedPieces> kept = Ombrelic::StripJpegPieces(bytes))
        FUZZ_CHECK(kept->nScans == all);
    for (const unsigned most : {0u, 1u, 3u, Ombrelic::kMaxJpegScans}) {
        const unsigned counted = Ombrelic::CountJpegScans(bytes, most);
        FUZZ_CHECK(counted == std::min(all, most + 1));
    }
    FUZZ_CHECK(Ombrelic::HasTooManyScans(bytes) == (all > Ombrelic::kMaxJpegScans));
}

template <typename Read> void CheckHeader(const std::string& bytes, Read read)
{
    const std::optional<Ombrelic::PictureHeader> header = read(bytes);
    if (!header)
        return;
    FUZZ_CHECK(header->width != 0 && header->height != 0 && header->bitsPerPixel != 0);
    FUZZ_CHECK(!header->orientation || (*header->orientation >= 1 && *header->orientation <= 8));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckStrip(bytes, Ombrelic::StripJpegMetadata, 2);
    CheckStrip(bytes, Ombrelic::StripPngMetadata, 8);
    CheckPieces(bytes, [](std::string_view jpeg) { return Ombrelic::StripJpegPieces(jpeg); });
    CheckPieces(bytes, [](std::string_view png) { return Ombrelic::StripPngPieces(png); });
    CheckScanCount(bytes);
    CheckHeader(bytes, Ombrelic::ReadJpegHeader);
    CheckHeader(bytes, Ombrelic::ReadPngHeader);
    return 0;
}
