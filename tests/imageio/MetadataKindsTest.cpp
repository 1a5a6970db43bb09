/*
 * Checks the list of metadata kinds that stripping a JPEG or PNG reports. The helpers build
 * segments, chunks and small metadata blocks byte by byte and splice them into the plain fixtures,
 * so each row knows exactly what its file carries. Every row is stripped in memory and compared
 * with the expected names, then written to disk and read again through the file-based function,
 * which must find the same kinds. Files that can't be walked are tried at the end.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "imageio/MetadataKinds.h"
#include "imageio/StrippedFile.h"

using OmbrelicTest::Fixture;
using OmbrelicTest::ReadBytes;
using Names = std::vector<std::string>;

namespace
{

// Writes the lowest `bytes` bytes of the value, highest first: BigEndian(6, 2) gives 00 06.
// `bytes` may be at most 4, as a larger shift would exceed the 32-bit value.
std::string BigEndian(std::uint32_t value, std::size_t bytes)
{
    std::string out;
    for (std::size_t i = bytes; i-- > 0;)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string LittleEndian(std::uint32_t value, std::size_t bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// The two length bytes count themselves but not the marker, so "note" is stored with length 6. The
// field has 16 bits, which limits a payload to 65533 bytes.
std::string Segment(unsigned char marker, const std::string& payload)
{
    return std::string{'\xFF', static_cast<char>(marker)} +
           BigEndian(static_cast<std::uint32_t>(payload.size() + 2), 2) + payload;
}

// A PNG chunk with a made-up CRC (the walker copies CRCs, it does not check them).
std::string Chunk(const std::string& type, const std::string& data)
{
    // Unlike a JPEG segment's, this length counts the data alone, without type or CRC.
    return BigEndian(static_cast<std::uint32_t>(data.size()), 4) + type + data + "CRC!";
}

// A little-endian TIFF block whose first directory holds one entry with tag `tag`.
std::string Tiff(std::uint16_t tag)
{
    // The block is 26 bytes long: 8 of header, 2 for the entry count, 12 for the entry and 4 for
    // the next directory's offset. The entry's value, 26, is thus the offset just past the block.
    // The explicit length 4 keeps the NUL that a plain literal would lose.
    return std::string("II*\0", 4) + LittleEndian(8, 4) + LittleEndian(1, 2) +
           LittleEndian(tag, 2) + LittleEndian(4, 2) + LittleEndian(1, 4) + LittleEndian(26, 4) +
           LittleEndian(0, 4);
}

// A Photoshop resource block holding one resource `id`.
std::string Photoshop(std::uint16_t id)
{
    // The two NULs after the id are an empty name padded to an even length. The size says 5,
    // "data" and one NUL; the last NUL is padding that the size leaves out.
    return std::string("Photoshop 3.0\0", 14) + "8BIM" + BigEndian(id, 2) + std::string(2, '\0') +
           BigEndian(5, 4) + "data" + std::string(2, '\0');
}

// plain.jpg with `segments` right after its start marker.
std::string Jpeg(const std::string& segments)
{
    // The start marker is the first two bytes, and the rest of the picture follows the new
    // segments unchanged.
    const std::string plain = ReadBytes(Fixture("plain.jpg"));
    return plain.substr(0, 2) + segments + plain.substr(2);
}

// plain.png with `chunks` right after its IHDR.
std::string Png(const std::string& chunks)
{
    const std::string plain = ReadBytes(Fixture("plain.png"));
    // 8 bytes of signature, 12 for the chunk's length, type and CRC, and 13 of IHDR data: the new
    // chunks go in at offset 33.
    const std::size_t afterHeader = 8 + 12 + 13;
    return plain.substr(0, afterHeader) + chunks + plain.substr(afterHeader);
}

} // namespace

// What a copy leaves out, named from the walk, for the project's fixtures and for files with
// known segments and chunks: each kind once, in a fixed order, whatever order the file has.
TEST(MetadataKinds, FilesWithKnownSegmentsNameWhatTheirCopiesLeaveOut)
{
    // The lengths are given because these prefixes contain NULs, at which a string built from the
    // bare literal would end.
    const std::string exif("Exif\0\0", 6);
    const std::string xmp("http://ns.adobe.com/xap/1.0/\0<x/>", 33);
    // The row with every JPEG kind starts with the comment, yet EXIF is expected first. Of its two
    // resource blocks, 0x0404 counts as IPTC and 0x03ED as Photoshop. Cutting the EXIF block to 12
    // bytes leaves the GPS tag but not its value, so only EXIF is named. A raw exif profile and an
    // eXIf chunk in one PNG give a single EXIF.
    const struct {
        const char* name;
        std::string bytes;
        Names removed;
    } table[] = {
        {"plain.jpg", ReadBytes(Fixture("plain.jpg")), {}},
        {"exif.jpg", ReadBytes(Fixture("exif.jpg")), {"EXIF"}},
        {"gps.jpg", ReadBytes(Fixture("gps.jpg")), {"EXIF", "GPS"}},
        {"xmp.jpg", ReadBytes(Fixture("xmp.jpg")), {"XMP"}},
        {"iptc.jpg", ReadBytes(Fixture("iptc.jpg")), {"IPTC"}},
        {"comment.jpg", ReadBytes(Fixture("comment.jpg")), {"comment"}},
        {"plain.png", ReadBytes(Fixture("plain.png")), {}},
        {"text.png", ReadBytes(Fixture("text.png")), {"comment", "text"}},
        {"palette.png", ReadBytes(Fixture("palette.png")), {"comment"}},
        {"every JPEG kind",
         Jpeg(Segment(0xFE, "note") + Segment(0xEB, "JP\0\1") + Segment(0xE1, xmp) +
              Segment(0xE1, std::string("http://ns.adobe.com/xmp/extension/\0rest", 39)) +
              Segment(0xED, Photoshop(0x03ED)) + Segment(0xE2, std::string("MPF\0MM", 6)) +
              Segment(0xE2, std::string("FPXR\0\0", 6)) + Segment(0xE1, exif + Tiff(0x8825)) +
              Segment(0xED, Photoshop(0x0404)) + Segment(0xE1, "maker") +
              Segment(0xE0, std::string("JFXX\0", 5)) + Segment(0xEE, "not Adobe") +
              Segment(0xEF, "vendor")),
         {"EXIF", "GPS", "XMP", "IPTC", "Photoshop", "MPF", "FlashPix", "comment", "maker APP0",
          "maker APP1", "maker APP11", "maker APP14", "maker APP15"}},
        {"EXIF without GPS, big-endian",
         Jpeg(Segment(0xE1, exif + std::string("MM\0*\0\0\0\x08\0\1\x01\x0F\0\2", 14))),
         {"EXIF"}},
        {"GPS pointer past the segment's end",
         Jpeg(Segment(0xE1, exif + Tiff(0x8825).substr(0, 12))),
         {"EXIF"}},
        {"Photoshop resources only", Jpeg(Segment(0xED, Photoshop(0x03ED))), {"Photoshop"}},
        {"every PNG kind",
         Png(Chunk("tIME", std::string("\x07\xEA\1\2\3\4\5", 7)) +
             Chunk("tEXt", std::string("Title\0x", 7)) + Chunk("eXIf", Tiff(0x8825)) +
             Chunk("iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0<x/>", 26)) +
             Chunk("zTXt", std::string("Raw profile type iptc\0\0z", 24)) +
             Chunk("tEXt", std::string("Comment\0hi", 10))),
         {"EXIF", "GPS", "XMP", "IPTC", "comment", "text", "time"}},
        {"PNG raw profiles",
         Png(Chunk("zTXt", std::string("Raw profile type exif\0\0z", 24)) +
             Chunk("zTXt", std::string("Raw profile type 8bim\0\0z", 24)) +
             Chunk("eXIf", Tiff(0x0112))),
         {"EXIF", "Photoshop"}},
    };
    const OmbrelicTest::TempDir dir;
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // The bytes choose the walker, as some row names are descriptions without an extension;
        // whatever doesn't start like a JPEG is taken for a PNG.
        const bool jpeg = row.bytes.substr(0, 2) == "\xFF\xD8";
        const std::optional<Ombrelic::StrippedFile> stripped =
            jpeg ? Ombrelic::StripJpegMetadata(row.bytes) : Ombrelic::StripPngMetadata(row.bytes);
        ASSERT_TRUE(stripped);
        EXPECT_EQ(Ombrelic::MetadataKindNames(stripped->kinds), row.removed);
        // The same from the file on disk, read a window at a time.
        const std::string path = dir.file(jpeg ? "picture.jpg" : "picture.png");
        // Rows of one format share a path, so each write replaces the previous row's picture.
        OmbrelicTest::WriteBytes(path, row.bytes);
        EXPECT_EQ(Ombrelic::MetadataKindsOfFile(path), stripped->kinds);
    }
    // The loop writes only picture.jpg and picture.png to the folder, so missing.jpg really is
    // absent.
    EXPECT_FALSE(Ombrelic::MetadataKindsOfFile(Fixture("truncated.jpg")));
    EXPECT_FALSE(Ombrelic::MetadataKindsOfFile(Fixture("notimage.jpg")));
    EXPECT_FALSE(Ombrelic::MetadataKindsOfFile(dir.file("missing.jpg")));
}
