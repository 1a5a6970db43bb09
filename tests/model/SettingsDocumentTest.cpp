/*
 * Checks, against real files in temporary folders, where the settings live and what a settings
 * document reads and writes. SettingsFolderPath turns the documents folder into a path of bounded
 * length, PrepareSettingsFolder tries to make that folder and returns its path, and a
 * SettingsDocument from MetaClear or Adjust saves and loads one text inside it. Load answers with
 * an optional, so an empty saved text stays distinct from no usable document. No test shares a
 * folder with another, so they can run in any order.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestFiles.h"
#include "model/SettingsDocument.h"
#include "model/SettingsFolder.h"

using Ombrelic::PrepareSettingsFolder;
using Ombrelic::SettingsDocument;
using Ombrelic::SettingsFolderPath;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;

namespace fs = std::filesystem;

namespace
{

// Names directly inside the folder, subfolders included, without their paths. A temporary file
// left by a save would show up here too, which is what the callers look for. A missing folder
// throws.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives its entries in no fixed order, so sorting is what lets callers
    // compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(SettingsFolder, PathIsOmbrelicInDocumentsBoundedToWholeCharacters)
{
    const std::string ga = "\xea\xb0\x80"; // 가, three bytes in UTF-8
    std::string korean258;                 // 86 characters, 258 bytes
    for (int i = 0; i < 86; ++i)
        korean258 += ga;
    // The bound counts bytes, not characters. 250 + 9 for "/Ombrelic" is 259 and fits; 251 + 9 is
    // 260 and loses one letter; "/" and 258 bytes fill the bound alone, so nothing of the suffix
    // remains. "//" and 258 make 260: a cut at 259 would leave two bytes of the last three-byte
    // character, so 257 bytes remain.
    struct Case {
        std::string documents;
        std::string expected;
    } const cases[] = {
        {"/home/u/Documents", "/home/u/Documents/Ombrelic"},
        {"/home/u/문서", "/home/u/문서/Ombrelic"},
        {std::string(250, 'd'), std::string(250, 'd') + "/Ombrelic"}, // exactly 259 bytes
        {std::string(251, 'd'), std::string(251, 'd') + "/Ombreli"},
        {"/" + korean258, "/" + korean258},
        // The bound falls in the middle of the last 가: the whole character goes.
        {"//" + korean258, "//" + korean258.substr(0, 255)},
    };
    for (const Case& c : cases) {
        const std::string path = SettingsFolderPath(c.documents);
        EXPECT_EQ(path, c.expected) << c.documents;
        EXPECT_LE(path.size(), Ombrelic::kSettingsFolderMaxBytes);
    }
}

TEST(SettingsFolder, FirstRunCreatesTheFolderAndWritesNothing)
{
    TempDir home;
    const std::string documents = home.file("문서");
    fs::create_directory(documents);

    const std::string folder = PrepareSettingsFolder(documents);
    EXPECT_EQ(folder, documents + "/Ombrelic");
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(SettingsDocument::MetaClear().Load(folder).has_value());
    EXPECT_FALSE(SettingsDocument::Adjust().Load(folder).has_value());
    EXPECT_TRUE(fs::is_empty(folder)) << "a failed load must not write a file";

    // Second run: the folder and what it holds are kept.
    WriteBytes(folder + "/env.xml", "keep");
    EXPECT_EQ(PrepareSettingsFolder(documents), folder);
    EXPECT_EQ(ReadBytes(folder + "/env.xml"), "keep");
}

// PrepareSettingsFolder returns the path it aimed at whether or not a folder now stands there, so
// its result alone does not tell that the folder can be used; a later Save into it reports the
// failure.
TEST(SettingsFolder, CreationFailureIsIgnored)
{
    TempDir home;
    // A missing documents folder is made together with the settings folder.
    const std::string folder = PrepareSettingsFolder(home.file("missing"));
    EXPECT_EQ(folder, home.file("missing") + "/Ombrelic");
    EXPECT_TRUE(fs::is_directory(folder));
    // A documents folder that cannot exist (below a regular file): nothing is made, no error.
    WriteBytes(home.file("plain"), "x");
    EXPECT_EQ(PrepareSettingsFolder(home.file("plain") + "/Documents"),
              home.file("plain") + "/Documents/Ombrelic");
    EXPECT_EQ(ReadBytes(home.file("plain")), "x");
    // A file of that name is left alone.
    WriteBytes(home.file("Ombrelic"), "a file");
    EXPECT_EQ(PrepareSettingsFolder(home.path().string()), home.file("Ombrelic"));
    EXPECT_EQ(ReadBytes(home.file("Ombrelic")), "a file");
}

TEST(SettingsDocument, SaveWritesTheExactDocument)
{
    // In the element's text &, < and > are escaped while quotes stay as they are; the empty path
    // still gets an opening and a closing tag, not the short form.
    struct Case {
        SettingsDocument document;
        std::string path;
        std::string expected;
    } const cases[] = {
        {SettingsDocument::MetaClear(), "/out",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n\t<savepath>/out</savepath>\r\n"
         "</root>\r\n"},
        {SettingsDocument::Adjust(), "/home/u/사진 모음",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n"
         "\t<saveadjustpath>/home/u/\xec\x82\xac\xec\xa7\x84 \xeb\xaa\xa8\xec\x9d\x8c"
         "</saveadjustpath>\r\n</root>\r\n"},
        {SettingsDocument::MetaClear(), "/a&b/<c>/\"d'",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n"
         "\t<savepath>/a&amp;b/&lt;c&gt;/\"d'</savepath>\r\n</root>\r\n"},
        {SettingsDocument::MetaClear(), "",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n\t<savepath></savepath>\r\n"
         "</root>\r\n"},
    };
    for (const Case& c : cases) {
        TempDir folder;
        ASSERT_TRUE(c.document.Save(folder.path().string(), c.path));
        EXPECT_EQ(ReadBytes(c.document.FilePath(folder.path().string())), c.expected) << c.path;
        EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{c.document.FileName()});
    }
}

TEST(SettingsDocument, SaveThenLoadRoundTrips)
{
    // CR is the hard case: XML parsers turn a raw CR or CR LF into LF, so both come back intact
    // only if Save writes CR in a form the parser leaves alone. Spaces at the ends must not be
    // trimmed either.
    const std::string paths[] = {
        "/out",           "/home/u/바탕 화면/정리된 사진",
        "/a&b<c>d",       "",
        "/with\nnewline", " /spaced ",
        "/with\rreturn",  "/with\r\nboth",
    };
    TempDir home;
    fs::create_directory(home.file("내 문서"));
    const std::string settings = PrepareSettingsFolder(home.file("내 문서"));
    const SettingsDocument document = SettingsDocument::MetaClear();
    for (const std::string& path : paths) {
        ASSERT_TRUE(document.Save(settings, path));
        // An empty optional equals no string, so for the path "" this also shows that the element
        // was found.
        EXPECT_EQ(document.Load(settings), path);
    }
}

// As a save folder, only an absolute folder (or the empty text) counts: any other would be taken
// relative to wherever the program was started.
TEST(SettingsDocument, LoadSaveFolderTakesARelativeFolderForNone)
{
    // saved is the text put in the document, folder what LoadSaveFolder makes of it: nullopt means
    // no save folder, while "" is an accepted value.
    struct Case {
        std::string saved;
        std::optional<std::string> folder;
    };
    // Absolute means starting with '/': "D:\out" has no leading slash and " /spaced " starts with
    // a space, so both count as relative.
    const Case cases[] = {
        {"/out", "/out"},          {"", ""},
        {"../out", std::nullopt},  {"out/sub", std::nullopt},
        {"D:\\out", std::nullopt}, {" /spaced ", std::nullopt},
    };
    TempDir home;
    const std::string settings = PrepareSettingsFolder(home.path().string());
    const SettingsDocument document = SettingsDocument::Adjust();
    EXPECT_EQ(document.LoadSaveFolder(settings), std::nullopt); // no document yet
    for (const Case& c : cases) {
        ASSERT_TRUE(document.Save(settings, c.saved));
        EXPECT_EQ(document.Load(settings), c.saved); // the text itself is kept as written
        EXPECT_EQ(document.LoadSaveFolder(settings), c.folder) << c.saved;
    }
}

TEST(SettingsDocument, SaveReplacesWhateverTheFileHeld)
{
    TempDir folder;
    const SettingsDocument document = SettingsDocument::MetaClear();
    WriteBytes(document.FilePath(folder.path().string()),
               "<?xml version=\"1.0\"?><cfg><other>x</other><savepath>/old</savepath></cfg>");
    // Save writes a new document instead of editing the old one: the cfg root and the other
    // element are gone, not merged.
    ASSERT_TRUE(document.Save(folder.path().string(), "/new"));
    EXPECT_EQ(ReadBytes(document.FilePath(folder.path().string())),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n\t<savepath>/new</savepath>"
              "\r\n</root>\r\n");
}

TEST(SettingsDocument, LoadReadsFirstElementUnderAnyRoot)
{
    // The root may have any name. With two matching elements the first wins, and siblings before
    // or after it are skipped. An element with no text, in either spelling, loads as "" and not as
    // a failure.
    struct Case {
        const char* text;
        std::string expected;
    } const cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root><savepath>/out</savepath></root>",
         "/out"},
        {"<settings>\n  <savepath>/d/사진</savepath>\n</settings>", "/d/사진"},
        {"<root><savepath>/first</savepath><savepath>/second</savepath></root>", "/first"},
        {"<root><other>x</other><savepath>/after</savepath><more/></root>", "/after"},
        {"<root><savepath>/a&amp;b&lt;c&gt;</savepath></root>", "/a&b<c>"},
        {"<root><savepath></savepath></root>", ""},
        {"<root><savepath/></root>", ""},
        // Written by the Windows build: backslashes and the CR LF layout.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n\t<savepath>D:\\out</savepath>"
         "\r\n</root>\r\n",
         "D:\\out"},
    };
    TempDir folder;
    const SettingsDocument document = SettingsDocument::MetaClear();
    for (const Case& c : cases) {
        WriteBytes(document.FilePath(folder.path().string()), c.text);
        EXPECT_EQ(document.Load(folder.path().string()), c.expected) << c.text;
    }
}

TEST(SettingsDocument, LoadFailsWithoutAUsableElement)
{
    // The whole text must be well formed: the fourth one has a complete savepath, yet its unclosed
    // root makes the load fail.
    const char* const texts[] = {
        "",
        "not xml at all",
        "<root><savepath>/out</root>",
        "<root><savepath>/out</savepath>",
        "<root><saveadjustpath>/out</saveadjustpath></root>",     // the other page's element
        "<root><inner><savepath>/deep</savepath></inner></root>", // not a direct child
        "<savepath>/out</savepath>",                              // the root itself
    };
    TempDir folder;
    const SettingsDocument document = SettingsDocument::MetaClear();
    const std::string file = document.FilePath(folder.path().string());
    for (const char* text : texts) {
        WriteBytes(file, text);
        EXPECT_FALSE(document.Load(folder.path().string()).has_value()) << text;
        EXPECT_EQ(ReadBytes(file), text) << "a failed load must leave the file alone";
    }
    // Unreadable: a folder or a pipe where the file should be (the pipe must not block).
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_FALSE(document.Load(folder.path().string()).has_value());
    fs::remove(file);
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a Load that
    // simply opened it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_FALSE(document.Load(folder.path().string()).has_value());
}

TEST(SettingsDocument, PagesDoNotInfluenceEachOther)
{
    TempDir folder;
    const std::string settings = folder.path().string();
    const SettingsDocument meta = SettingsDocument::MetaClear();
    const SettingsDocument adjust = SettingsDocument::Adjust();

    ASSERT_TRUE(meta.Save(settings, "/meta"));
    EXPECT_FALSE(adjust.Load(settings).has_value());
    ASSERT_TRUE(adjust.Save(settings, "/adjust"));
    EXPECT_EQ(meta.Load(settings), "/meta");
    EXPECT_EQ(adjust.Load(settings), "/adjust");
    // '.' sorts before '_', which puts env.xml first. The extra parentheses keep the comma in the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"env.xml", "env_adjust.xml"}));
}

TEST(SettingsDocument, UnwritableFolderReportsFalseAndLeavesNoTemporaryFile)
{
    TempDir folder;
    const SettingsDocument document = SettingsDocument::MetaClear();
    WriteBytes(folder.file("plain-file"), "x");

    // A settings folder under a regular file cannot exist.
    EXPECT_FALSE(document.Save(folder.file("plain-file") + "/Ombrelic", "/out"));
    // Save does not create the folder it is given; the last check of this test would list
    // "missing" if it did.
    EXPECT_FALSE(document.Save(folder.file("missing"), "/out"));

    // The temporary file is written but cannot replace a folder of the file's name.
    const std::string settings = folder.file("settings");
    // A rename cannot put a file over a directory, and the folder inside keeps env.xml from being
    // an empty one that a plain remove could clear.
    fs::create_directories(settings + "/env.xml/inside");
    EXPECT_FALSE(document.Save(settings, "/out"));
    EXPECT_EQ(Entries(settings), std::vector<std::string>{"env.xml"});
    EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"plain-file", "settings"}));
}
