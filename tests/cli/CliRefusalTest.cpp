#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRunner.h"
#include "OrientedPicture.h"
#include "TestFiles.h"

using CliTest::CliRun;
using CliTest::CliSetup;
using CliTest::RunCli;
using OmbrelicTest::Fixture;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;

namespace
{

std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xFF),
            static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string Chunk(const std::string& type, const std::string& data)
{
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
           BigEndian(Crc32(type + data));
}

// A PNG whose header claims width x height pixels of 8-bit RGB, with a tEXt chunk to clean.
std::string PngClaiming(std::uint32_t width, std::uint32_t height)
{
    const std::string ihdr =
        BigEndian(width) + BigEndian(height) + std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
           Chunk("tEXt", std::string("Comment\0x", 9)) + Chunk("IDAT", "") + Chunk("IEND", "");
}

// Whether `unshare` can run a command in namespaces of its own here (a user namespace, with a
// mount namespace or another user id in it).
bool CanUnshare(const std::vector<std::string>& words)
{
    CliSetup setup;
    setup.wrapper = words;
    setup.program = "/bin/true";
    return RunCli({}, setup).status == 0;
}

// The program run with a small file system of its own mounted over `folder`: filled up before
// the program starts, or read-only.
std::vector<std::string> OnOwnFileSystem(const std::string& folder, bool bReadOnly)
{
    const std::string prepare = bReadOnly ? "mount -o remount,ro none \"$0\""
                                          : "{ cat /dev/zero >\"$0/fill\" 2>/dev/null; true; }";
    return {"/usr/bin/unshare",
            "-rm",
            "/bin/sh",
            "-c",
            "mount -t tmpfs -o size=64k none \"$0\" && " + prepare + " && exec \"$@\"",
            folder};
}

// The program run as a user without privileges, who owns what root owns outside.
const std::vector<std::string> kUnprivileged = {"/usr/bin/unshare", "-U", "--map-user=1000",
                                                "--map-group=1000"};

// `clean --reencode` of a marked 32-bit PNG named .jpg: JPEG takes no such depth.
std::vector<std::string> ReencodeAlphaPngNamedJpeg(const TempDir& sources, const TempDir& out)
{
    const Ombrelic::FreeImageBitmap alpha(FreeImage_Allocate(6, 4, 32));
    FreeImage_SetMetadataKeyValue(FIMD_COMMENTS, alpha.get(), "Title", "Ombrelic");
    WriteBytes(sources.file("alpha.jpg"), OmbrelicTest::EncodedPicture(alpha.get(), FIF_PNG));
    return {"clean", "--reencode", "-o", out.path().string(), sources.file("alpha.jpg")};
}

} // namespace

// Every cause of a refusal is named, each with its own reason: the system's text for a write
// that failed, the decoder's bound and a damaged picture told apart from what is no picture.
TEST(CliRefusal, EachCauseHasItsOwnReason)
{
    const std::string longTitle(180, 't');
    const struct {
        const char* what;
        // Makes what the case needs in `sources` and `out`; gives the command line.
        std::function<std::vector<std::string>(const TempDir& sources, const TempDir& out)> make;
        std::vector<std::string> (*wrapper)(const TempDir& out);
        std::string reason; // the end of the one result line
    } cases[] = {
        {"full disk",
         [](const TempDir&, const TempDir& out) {
             return std::vector<std::string>{"clean", "-o", out.path().string(),
                                             Fixture("exif.jpg")};
         },
         [](const TempDir& out) { return OnOwnFileSystem(out.path().string(), false); },
         "the copy could not be written to OUT/exif_Clear.jpg: No space left on device"},
        {"read-only folder",
         [](const TempDir&, const TempDir& out) {
             return std::vector<std::string>{"clean", "-o", out.path().string(),
                                             Fixture("exif.jpg")};
         },
         [](const TempDir& out) { return OnOwnFileSystem(out.path().string(), true); },
         "the copy could not be written to OUT/exif_Clear.jpg: Read-only file system"},
        {"no permission",
         [](const TempDir&, const TempDir& out) {
             chmod(out.path().c_str(), 0555);
             return std::vector<std::string>{"clean", "-o", out.path().string(),
                                             Fixture("exif.jpg")};
         },
         [](const TempDir&) { return kUnprivileged; },
         "the copy could not be written to OUT/exif_Clear.jpg: Permission denied"},
        {"a folder of that name",
         [](const TempDir&, const TempDir& out) {
             std::filesystem::create_directory(out.file("exif_Clear.jpg"));
             WriteBytes(out.file("exif_Clear.jpg/inside"), "keeps it from being replaced");
             return std::vector<std::string>{"clean", "-o", out.path().string(),
                                             Fixture("exif.jpg")};
         },
         nullptr, "the copy could not be written to OUT/exif_Clear.jpg: Is a directory"},
        {"no format for the extension",
         [](const TempDir& sources, const TempDir& out) {
             std::filesystem::copy_file(Fixture("exif.jpg"), sources.file("photo.xyz"));
             return std::vector<std::string>{"clean", "--reencode", "-o", out.path().string(),
                                             sources.file("photo.xyz")};
         },
         nullptr,
         "the copy could not be written to OUT/photo_Clear.xyz: its extension names no picture "
         "format that can be written with this picture's depth"},
        {"a depth the name's format cannot take", ReencodeAlphaPngNamedJpeg, nullptr,
         "the copy could not be written to OUT/alpha_Clear.jpg: its extension names no picture "
         "format that can be written with this picture's depth"},
        {"a read-only folder, for a copy its format cannot take", ReencodeAlphaPngNamedJpeg,
         [](const TempDir& out) { return OnOwnFileSystem(out.path().string(), true); },
         "the copy could not be written to OUT/alpha_Clear.jpg: Read-only file system"},
        {"past the decode bound",
         [](const TempDir& sources, const TempDir& out) {
             WriteBytes(sources.file("huge.png"), PngClaiming(100000, 100000));
             return std::vector<std::string>{"clean", "-o", out.path().string(),
                                             sources.file("huge.png")};
         },
         nullptr, "larger than the decode bound (100000 x 100000 pixels)"},
        {"damaged",
         [](const TempDir&, const TempDir& out) {
             return std::vector<std::string>{"clean", "-o", out.path().string(),
                                             Fixture("truncated.jpg")};
         },
         nullptr, "damaged: its header reads, but its picture data does not decode"},
        {"no picture",
         [](const TempDir&, const TempDir& out) {
             return std::vector<std::string>{"clean", "-o", out.path().string(),
                                             Fixture("notimage.jpg")};
         },
         nullptr, "not a JPEG or PNG picture, or damaged"},
        {"a long path is cut",
         [longTitle](const TempDir& sources, const TempDir& out) {
             std::filesystem::copy_file(Fixture("exif.jpg"), sources.file(longTitle + ".jpg"));
             std::filesystem::create_directory(out.file(longTitle + "_Clear.jpg"));
             WriteBytes(out.file(longTitle + "_Clear.jpg/inside"), "x");
             return std::vector<std::string>{"clean", "-o", out.path().string(),
                                             sources.file(longTitle + ".jpg")};
         },
         nullptr, "...: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir sources, out;
        CliSetup setup;
        if (c.wrapper != nullptr) {
            setup.wrapper = c.wrapper(out);
            if (!CanUnshare(setup.wrapper)) {
                std::cout << "skipped (no namespaces here): " << c.what << '\n';
                continue;
            }
        }
        const std::vector<std::string> args = c.make(sources, out);
        const CliRun run = RunCli(args, setup);
        chmod(out.path().c_str(), 0700);
        EXPECT_EQ(run.status, 1) << run.err;
        ASSERT_EQ(run.OutLines().size(), 1u) << run.out << run.err;
        std::string expected = c.reason;
        if (const auto at = expected.find("OUT"); at != std::string::npos)
            expected.replace(at, 3, out.path().string());
        const std::string line = run.OutLines()[0];
        EXPECT_TRUE(line.starts_with("refused: " + args.back() + ": ")) << line;
        EXPECT_TRUE(line.ends_with(expected)) << line;
        // The reason, past the source's name, stays short however long the names are.
        EXPECT_LE(line.size() - args.back().size(), 300u) << line;
    }
}

// A variant that cannot be written says why, as a refused clean copy does.
TEST(CliRefusal, AVariantNotWrittenNamesTheSystemsReason)
{
    TempDir out;
    CliSetup setup;
    setup.wrapper = OnOwnFileSystem(out.path().string(), false);
    if (!CanUnshare(setup.wrapper))
        GTEST_SKIP() << "no namespaces here";
    const CliRun run =
        RunCli({"variants", "-n", "1", "-o", out.path().string(), Fixture("plain.jpg")}, setup);
    EXPECT_NE(run.status, 0) << run.err;
    bool found = false;
    for (const std::string& line : run.OutLines()) {
        if (line.starts_with("not written: " + Fixture("plain.jpg") +
                             " (copy 1): could not write ")) {
            found = true;
            EXPECT_TRUE(line.ends_with(": No space left on device")) << line;
        }
    }
    EXPECT_TRUE(found) << run.out << run.err;
}

// A name with a line break or another control is escaped on its line, so a line is one file's.
TEST(CliRefusal, ControlsInANameAreEscapedOnTheLine)
{
    TempDir sources, out;
    const std::string source = sources.file("two\nlines\x1b[2J.jpg");
    std::filesystem::copy_file(Fixture("exif.jpg"), source);
    const CliRun run = RunCli({"clean", "-o", out.path().string(), source});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.OutLines(),
              (std::vector<std::string>{
                  "cleaned (lossless): " + sources.file("two\\x0Alines\\x1B[2J.jpg") + " -> " +
                  out.file("two\\x0Alines\\x1B[2J_Clear.jpg") + " (removed: EXIF)"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(out.file("two\nlines\x1b[2J_Clear.jpg")));
}

// An error about a name of any length is a message one can read: the name is cut.
TEST(CliRefusal, AHugeFolderNameIsCutInTheMessage)
{
    const std::string folder = "/nonexistent/" + std::string(100000, 'd');
    const CliRun run = RunCli({"clean", "-o", folder, Fixture("exif.jpg")});
    EXPECT_EQ(run.status, 2);
    EXPECT_LT(run.err.size(), 300u);
    EXPECT_TRUE(run.err.starts_with("ombrelic-cli: output folder /nonexistent/ddd")) << run.err;
    EXPECT_TRUE(run.err.ends_with("ddd... is not an existing folder\n")) << run.err;
}
