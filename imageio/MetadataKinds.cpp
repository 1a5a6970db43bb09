/*
 * Sorts metadata into bit flags by the leading bytes of a JPEG segment or the type and keyword of
 * a PNG chunk, and turns such flags into names. EXIF blocks are searched further for a GPS
 * pointer, and Photoshop blocks for an IPTC record. For a whole file, the kinds come from the same
 * walkers that plan a stripped copy, but nothing is written.
 */
#include "imageio/MetadataKinds.h"

#include <sys/stat.h>

#include "imageio/ByteSource.h"
#include "imageio/StrippedFile.h"
#include "model/LoadImageFile.h"
#include "model/ReadBuffer.h"
#include "platform/UniqueFd.h"

namespace Ombrelic
{

namespace
{

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// A TIFF block (an EXIF block after its "Exif\0\0") whose first directory holds the GPS
// directory's pointer (tag 0x8825).
bool PointsAtGps(std::string_view tiff)
{
    if (tiff.size() < 8)
        return false;
    const bool little = StartsWith(tiff, "II");
    if (!little && !StartsWith(tiff, "MM"))
        return false;
    // Reads a number in the block's byte order, most significant byte first: the little-endian
    // bytes 25 88 are taken from the back and give 0x8825. It checks no bounds, so each caller has
    // to make sure the bytes are there.
    auto number = [&tiff, little](std::size_t at, std::size_t bytes) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const auto byte = static_cast<unsigned char>(tiff[at + (little ? bytes - 1 - i : i)]);
            value = (value << 8) | byte;
        }
        return value;
    };
    const std::size_t directory = number(4, 4);
    // The offset comes from the file. Comparing it with the size first keeps the subtraction from
    // wrapping round.
    if (directory > tiff.size() || tiff.size() - directory < 2)
        return false;
    const std::size_t count = number(directory, 2);
    for (std::size_t i = 0; i < count; ++i) {
        // Entries are 12 bytes each after the 2-byte count: for a directory at 8 they start at 10,
        // 22, 34. A directory cut short ends the search without a GPS pointer.
        const std::size_t entry = directory + 2 + 12 * i;
        if (entry > tiff.size() || tiff.size() - entry < 12)
            return false;
        if (number(entry, 2) == 0x8825)
            return true;
    }
    return false;
}

std::uint32_t ExifKinds(std::string_view tiff)
{
    return MetadataKind::kExif | (PointsAtGps(tiff) ? MetadataKind::kGps : 0);
}

// Photoshop resources ("8BIM", id, a padded Pascal name, a size and padded data, one after the
// other): IPTC when one of them is the IPTC record block (0x0404), else Photoshop.
std::uint32_t PhotoshopKinds(std::string_view resources)
{
    std::size_t at = 0;
    // `at` never passes the end, because the check at the bottom of the loop stops it, so the
    // subtraction cannot wrap round.
    while (resources.size() - at >= 8 && resources.substr(at, 4) == "8BIM") {
        const std::size_t id =
            (static_cast<std::size_t>(static_cast<unsigned char>(resources[at + 4])) << 8) |
            static_cast<unsigned char>(resources[at + 5]);
        // The first IPTC record decides, before its size is read: a block that holds other
        // resources as well is reported as IPTC alone.
        if (id == 0x0404)
            return MetadataKind::kIptc;
        const std::size_t nameLength = static_cast<unsigned char>(resources[at + 6]);
        // The length byte and the name together are padded to an even count: an empty name takes 2
        // bytes, one of 3 takes 4, one of 4 takes 6.
        std::size_t sizeAt = at + 6 + ((nameLength + 2) & ~std::size_t{1});
        if (sizeAt > resources.size() || resources.size() - sizeAt < 4)
            break;
        std::size_t size = 0;
        for (std::size_t i = 0; i < 4; ++i)
            size = (size << 8) | static_cast<unsigned char>(resources[sizeAt + i]);
        const std::size_t dataAt = sizeAt + 4;
        if (size > resources.size() - dataAt)
            break;
        // Data of odd size has a padding byte: 5 bytes move on by 6, 4 bytes by 4.
        at = dataAt + ((size + 1) & ~std::size_t{1});
        if (at > resources.size())
            break;
    }
    return MetadataKind::kPhotoshop;
}

} // namespace

std::uint32_t JpegSegmentKinds(unsigned char marker, std::string_view payload)
{
    if (marker == 0xFE)
        return MetadataKind::kComment;
    if (marker < 0xE0 || marker > 0xEF)
        return 0;
    // The lengths are given because these texts contain zero bytes, at which a view made from the
    // literal alone would end.
    constexpr std::string_view kExif("Exif\0\0", 6);
    constexpr std::string_view kXmp("http://ns.adobe.com/xap/1.0/\0", 29);
    constexpr std::string_view kXmpExtension("http://ns.adobe.com/xmp/extension/\0", 35);
    constexpr std::string_view kPhotoshop("Photoshop 3.0\0", 14);
    constexpr std::string_view kMpf("MPF\0", 4);
    constexpr std::string_view kFlashPix("FPXR\0", 5);
    switch (marker) {
    case 0xE1:
        if (StartsWith(payload, kExif))
            return ExifKinds(payload.substr(kExif.size()));
        if (StartsWith(payload, kXmp) || StartsWith(payload, kXmpExtension))
            return MetadataKind::kXmp;
        break;
    case 0xE2:
        if (StartsWith(payload, kMpf))
            return MetadataKind::kMpf;
        if (StartsWith(payload, kFlashPix))
            return MetadataKind::kFlashPix;
        break;
    case 0xED:
        if (StartsWith(payload, kPhotoshop))
            return PhotoshopKinds(payload.substr(kPhotoshop.size()));
        break;
    default:
        break;
    }
    // Each APPn marker has its own bit, n places above kMakerApp0. JFIF, ICC and Adobe payloads
    // are not recognised here and get such a bit too, so a caller that wants them apart must sort
    // them out first.
    return MetadataKind::kMakerApp0 << (marker - 0xE0);
}

std::uint32_t PngChunkKinds(std::string_view type, std::string_view data)
{
    // A PNG's eXIf data starts directly with the TIFF header, so there is no "Exif\0\0" to skip.
    if (type == "eXIf")
        return ExifKinds(data);
    if (type == "tIME")
        return MetadataKind::kTime;
    if (type != "tEXt" && type != "zTXt" && type != "iTXt")
        return 0;
    // Without a zero byte, find gives npos and the whole data counts as the keyword.
    const std::string_view keyword = data.substr(0, data.find('\0'));
    if (keyword == "XML:com.adobe.xmp" || keyword == "Raw profile type xmp")
        return MetadataKind::kXmp;
    // The profile inside the text is not decoded, so EXIF stored this way never adds the GPS flag.
    if (keyword == "Raw profile type exif" || keyword == "Raw profile type APP1")
        return MetadataKind::kExif;
    if (keyword == "Raw profile type iptc")
        return MetadataKind::kIptc;
    if (keyword == "Raw profile type 8bim")
        return MetadataKind::kPhotoshop;
    if (keyword == "Comment")
        return MetadataKind::kComment;
    return MetadataKind::kText;
}

std::vector<std::string> MetadataKindNames(std::uint32_t kinds)
{
    // The position in this table is the bit number, starting at bit 0, so the order has to follow
    // the flags of MetadataKind.
    static const char* const kNames[] = {"EXIF", "GPS",      "XMP",     "IPTC", "Photoshop",
                                         "MPF",  "FlashPix", "comment", "text", "time"};
    std::vector<std::string> names;
    std::uint32_t bit = 1;
    for (const char* name : kNames) {
        if ((kinds & bit) != 0)
            names.emplace_back(name);
        bit <<= 1;
    }
    for (int n = 0; n < 16; ++n) {
        if ((kinds & (MetadataKind::kMakerApp0 << n)) != 0)
            names.push_back("maker APP" + std::to_string(n));
    }
    return names;
}

// Nothing means that the file could not be read or the walker gave no result; 0 means that it was
// walked and no kind was noted.
std::optional<std::uint32_t> MetadataKindsOfFile(const std::string& path)
{
    const UniqueFd file(OpenPictureFile(path));
    struct stat info {
    };
    if (!file || fstat(file.get(), &info) != 0 || info.st_size < 0)
        return std::nullopt;
    ReadBuffer buffer;
    FileWindow source(file.get(), static_cast<std::size_t>(info.st_size), buffer);
    const std::optional<std::string_view> start = source.Start();
    if (!source.Ok() || !start)
        return std::nullopt;
    // Whatever lacks the JPEG start bytes goes to the PNG walker. The choice is made before the
    // walk, which may move the window that `start` points into.
    const bool jpeg = StartsWith(*start, "\xFF\xD8");
    const std::optional<StrippedPieces> kept =
        jpeg ? StripJpegPieces(source) : StripPngPieces(source);
    if (!kept)
        return std::nullopt;
    return kept->kinds;
}

} // namespace Ombrelic
