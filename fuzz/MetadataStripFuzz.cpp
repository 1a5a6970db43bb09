// The walk of JPEG segments and PNG chunks that leaves metadata out of a copy, and the reading of
// their headers (size, depth, EXIF Orientation), on any bytes: neither reads out of bounds; a
// copy the walk makes is no longer than the file, starts as the file does, holds no metadata
// segment or chunk (walking it again leaves out nothing and gives the same bytes), and counts
// what it left out and names its kinds (some kind exactly when it left out anything, only known
// kinds, a name each; the pieces' walk names the same); its pieces lie inside the file; the
// kinds of any bytes read as a segment's payload or a chunk's data are known kinds; the scans
// counted with a bound are the walk's own count, cut at one past the bound; a header read gives a
// size and depth, and an Orientation from 1 to 8 or none.

#include <algorithm>
#include <bit>
#include <string>

#include "imageio/MetadataKinds.h"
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
    FUZZ_CHECK(again->nDropped == 0 && again->kinds == 0);
    FUZZ_CHECK(again->bytes == stripped->bytes);
    FUZZ_CHECK(stripped->nDropped == 0 || stripped->bytes.size() < bytes.size());
    FUZZ_CHECK((stripped->nDropped == 0) == (stripped->kinds == 0));
    FUZZ_CHECK((stripped->kinds & ~Ombrelic::MetadataKind::kAll) == 0);
    FUZZ_CHECK(Ombrelic::MetadataKindNames(stripped->kinds).size() ==
               static_cast<std::size_t>(std::popcount(stripped->kinds)));
}

template <typename Pieces, typename Strip>
void CheckPieces(const std::string& bytes, Pieces pieces, Strip strip)
{
    const std::optional<Ombrelic::StrippedPieces> kept = pieces(bytes);
    if (!kept)
        return;
    for (const Ombrelic::SourceRange piece : kept->pieces)
        FUZZ_CHECK(piece.offset <= bytes.size() && bytes.size() - piece.offset >= piece.size);
    FUZZ_CHECK(kept->Size() <= bytes.size());
    const std::optional<Ombrelic::StrippedFile> stripped = strip(bytes);
    FUZZ_CHECK(stripped && stripped->kinds == kept->kinds && stripped->nDropped == kept->nDropped);
}

// The kinds of any payload or data: known kinds, and some kind for every segment or chunk a copy
// leaves out.
void CheckKinds(const std::string& bytes)
{
    for (unsigned marker = 0xE0; marker <= 0xEF; ++marker) {
        const std::uint32_t kinds =
            Ombrelic::JpegSegmentKinds(static_cast<unsigned char>(marker), bytes);
        FUZZ_CHECK(kinds != 0 && (kinds & ~Ombrelic::MetadataKind::kAll) == 0);
    }
    FUZZ_CHECK(Ombrelic::JpegSegmentKinds(0xFE, bytes) == Ombrelic::MetadataKind::kComment);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "eXIf", "tIME"}) {
        const std::uint32_t kinds = Ombrelic::PngChunkKinds(type, bytes);
        FUZZ_CHECK(kinds != 0 && (kinds & ~Ombrelic::MetadataKind::kAll) == 0);
    }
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
    CheckPieces(
        bytes, [](std::string_view jpeg) { return Ombrelic::StripJpegPieces(jpeg); },
        Ombrelic::StripJpegMetadata);
    CheckPieces(
        bytes, [](std::string_view png) { return Ombrelic::StripPngPieces(png); },
        Ombrelic::StripPngMetadata);
    CheckKinds(bytes);
    CheckScanCount(bytes);
    CheckHeader(bytes, Ombrelic::ReadJpegHeader);
    CheckHeader(bytes, Ombrelic::ReadPngHeader);
    return 0;
}
