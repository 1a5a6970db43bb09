/*
 * Builds JPEG and PNG bytes in memory with the metadata that cameras and editors add, and splits
 * such bytes up again. Both builders draw a synthetic photo, encode it through EncodedPicture and
 * splice hand-made segments or chunks into the result. The anonymous helpers wrap payloads in the
 * lengths and checksums each format wants. A picture that cannot be made or encoded comes back as
 * an empty string.
 */
#include "CameraPicture.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include <FreeImage.h>
#include <zlib.h>

#include "OrientedPicture.h"

namespace OmbrelicTest
{

namespace
{

// A display profile of 3 KB as cameras embed them: header, a tag table and filler in a private
// tag.
std::string DisplayProfile()
{
    constexpr std::size_t kSize = 3144;
    std::string profile(kSize, '\0');
    auto number = [&profile](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            profile[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    number(0, kSize);
    number(8, 0x02100000);
    profile.replace(12, 12, "mntrRGB XYZ ");
    profile.replace(36, 4, "acsp");
    number(68, 0x0000F6D6);
    number(72, 0x00010000);
    number(76, 0x0000D32D);
    // One tag: the count ends at 132 and its 12-byte entry at 144, so the data starts there and
    // fills the remaining 3000 bytes.
    number(128, 1);
    profile.replace(132, 4, "zzzz");
    number(136, 144);
    number(140, kSize - 144);
    for (std::size_t i = 144; i < kSize; ++i)
        profile[i] = static_cast<char>(i * 7);
    return profile;
}

// Keeps the lowest `bytes` bytes, highest first, and drops the rest: 23 in two bytes gives 00 17.
std::string BigEndian(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i)));
    return out;
}

// The length counts its own two bytes but not the marker, so 21 bytes of payload give 23. A
// payload above 65533 bytes would wrap the field.
std::string JpegSegment(unsigned char marker, const std::string& payload)
{
    return std::string{'\xFF', static_cast<char>(marker)} +
           BigEndian(static_cast<std::uint32_t>(payload.size() + 2), 2) + payload;
}

// The length covers the data alone, while the CRC covers type and data.
std::string PngChunk(const std::string& type, const std::string& data)
{
    const std::string body = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return BigEndian(static_cast<std::uint32_t>(data.size()), 4) + body + BigEndian(crc, 4);
}

std::string Deflated(const std::string& bytes)
{
    // compress() reads `size` as the room available and overwrites it with the bytes written,
    // hence the resize afterwards.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(bytes.data()),
                 static_cast<uLong>(bytes.size())) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

const char kXmp[] = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                    "xmlns:dc='http://purl.org/dc/elements/1.1/' "
                    "dc:creator='Kim Minji'/></rdf:RDF></x:xmpmeta>";

// A Photoshop image resource block holding one IPTC record: the by-line.
std::string IptcResources()
{
    const std::string byline = "Kim Minji";
    // Three tag bytes, a two-byte length and nine characters make 14 bytes, already even, so this
    // by-line gets no padding.
    std::string iptc = std::string{'\x1C', '\x02', '\x50'} +
                       BigEndian(static_cast<std::uint32_t>(byline.size()), 2) + byline;
    if (iptc.size() % 2 != 0)
        iptc.push_back('\0');
    // The count of 14 takes in the literal's terminating zero, which is part of the signature.
    return std::string("Photoshop 3.0", 14) + "8BIM" + std::string{'\x04', '\x04', 0, 0} +
           BigEndian(static_cast<std::uint32_t>(iptc.size()), 4) + iptc;
}

} // namespace

Ombrelic::FreeImageBitmap PhotoPicture(unsigned width, unsigned height)
{
    Ombrelic::FreeImageBitmap bitmap(
        FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    if (!bitmap)
        return bitmap;
    // The fixed seed repeats the same grain on each call. Red, green and blue draw from it in
    // turn, so reordering those lines changes the picture.
    std::minstd_rand noise(7);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    for (int y = 0; y < h; ++y) {
        // FreeImage stores the bottom line first, so y = 0 is the bottom and green grows upwards.
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < w; ++x) {
            // Sensor grain of its own in every channel, as a camera's photo has it at a
            // middling ISO: what keeps a camera JPEG a few megabytes large.
            const auto grain = [&noise] { return static_cast<int>(noise() % 21) - 10; };
            const int dx = x - w / 3;
            const int dy = y - h / 2;
            const bool disc = dx * dx + dy * dy < (h / 5) * (h / 5);
            const bool bar = x > w * 2 / 3 && x < w * 3 / 4;
            // With grain from -10 to 10, red stays within 20 to 239. Green and blue also stay
            // inside 0 to 255, so the clamps matter only if these constants change.
            const int red = x * 200 / w + 30 + grain();
            const int green = y * 180 / h + 40 + grain();
            const int blue = (disc ? 220 : bar ? 20 : (x + y) * 120 / (w + h) + 60) + grain();
            line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(std::clamp(red, 0, 255));
            line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(std::clamp(green, 0, 255));
            line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(std::clamp(blue, 0, 255));
        }
    }
    return bitmap;
}

std::string CameraJpeg(unsigned width, unsigned height, int orientation)
{
    const Ombrelic::FreeImageBitmap bitmap = PhotoPicture(width, height);
    std::string profile = DisplayProfile();
    // The profile has to be attached before encoding, because FreeImage writes it out along with
    // the picture.
    if (!bitmap || FreeImage_CreateICCProfile(bitmap.get(), profile.data(),
                                              static_cast<long>(profile.size())) == nullptr)
        return {};
    const std::string jpeg = EncodedPicture(bitmap.get(), FIF_JPEG, 90 | JPEG_SUBSAMPLING_420);
    if (jpeg.empty())
        return {};
    // After JFIF (and the profile FreeImage puts right behind it), as a camera orders them.
    const std::string withExif = JpegWithOrientation(jpeg, orientation);
    // These go in at byte 38, behind the start marker and the EXIF segment, and ahead of what
    // FreeImage wrote after its start marker. A longer EXIF segment would need a new split point.
    const std::string metadata =
        JpegSegment(0xE1, std::string("http://ns.adobe.com/xap/1.0/", 29) + kXmp) +
        JpegSegment(0xED, IptcResources()) + JpegSegment(0xFE, "Shot on a test camera");
    // The EXIF segment JpegWithOrientation put first is 36 bytes long.
    return withExif.substr(0, 2 + 36) + metadata + withExif.substr(2 + 36);
}

std::string EditorPng(unsigned width, unsigned height)
{
    const Ombrelic::FreeImageBitmap bitmap = PhotoPicture(width, height);
    // A null bitmap gives an empty string, which PngChunks rejects, so one check below covers both
    // failures.
    const std::string png = bitmap ? EncodedPicture(bitmap.get(), FIF_PNG) : std::string();
    const std::vector<std::string> chunks = PngChunks(png);
    if (chunks.empty())
        return {};
    std::string out = png.substr(0, 8) + chunks.front();
    // The colour chunks must come before the image data, so they follow the header chunk directly.
    // The explicit 8 keeps the zero that ends the name; the next zero is the compression method.
    out += PngChunk("iCCP", std::string("Display", 8) + '\0' + Deflated(DisplayProfile()));
    out += PngChunk("gAMA", BigEndian(45455, 4));
    out += PngChunk("cHRM", BigEndian(31270, 4) + BigEndian(32900, 4) + BigEndian(64000, 4) +
                                BigEndian(33000, 4) + BigEndian(30000, 4) + BigEndian(60000, 4) +
                                BigEndian(15000, 4) + BigEndian(6000, 4));
    out += PngChunk("tEXt", std::string("Author", 7) + "Kim Minji");
    out += PngChunk("zTXt", std::string("Comment", 8) + '\0' + Deflated("edited on a test"));
    // The four zeros are the compression flag and method, then an empty language tag and an empty
    // translated keyword.
    out += PngChunk("iTXt", std::string("XML:com.adobe.xmp", 18) + std::string(4, '\0') + kXmp);
    // EXIF in a PNG: a TIFF header and an empty directory.
    out += PngChunk("eXIf", std::string("MM\0\x2A\0\0\0\x08\0\0\0\0\0\0", 14));
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        const std::string type = chunks[i].substr(4, 4);
        // IEND must stay last, so the time goes in just before it.
        if (type == "IEND")
            out += PngChunk("tIME", BigEndian(2026, 2) + std::string{12, 24, 10, 30, 0});
        // Colour chunks from the encoder are dropped, since the ones above replace them and each
        // may appear once.
        if (type != "iCCP" && type != "gAMA" && type != "cHRM")
            out += chunks[i];
    }
    return out;
}

std::vector<std::string> PngChunks(std::string_view png)
{
    std::vector<std::string> chunks;
    if (png.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8))
        return {};
    for (std::size_t at = 8; at < png.size();) {
        // Length, type and CRC take 12 bytes even without data. A cut-off tail discards the chunks
        // already found.
        if (png.size() - at < 12)
            return {};
        std::uint32_t length = 0;
        for (std::size_t i = 0; i < 4; ++i)
            length = (length << 8) | static_cast<unsigned char>(png[at + i]);
        // Subtracting cannot wrap after the check above, whereas adding a huge length to `at`
        // might.
        if (png.size() - at - 12 < length)
            return {};
        chunks.emplace_back(png.substr(at, 12 + std::size_t{length}));
        at += 12 + std::size_t{length};
    }
    return chunks;
}

// The view points into the caller's bytes, which must outlive it. The first two bytes are skipped
// unchecked.
std::string_view JpegScanData(std::string_view jpeg)
{
    for (std::size_t at = 2; at + 4 <= jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[at]) != 0xFF)
            return {};
        if (static_cast<unsigned char>(jpeg[at + 1]) == 0xDA)
            return jpeg.substr(at);
        // The length includes its own two bytes, so 2 more for the marker reach the next segment:
        // from 2 with length 34 to 38.
        at += 2 + ((std::size_t{static_cast<unsigned char>(jpeg[at + 2])} << 8) |
                   static_cast<unsigned char>(jpeg[at + 3]));
    }
    return {};
}

} // namespace OmbrelicTest
