/*
 * Tests how a found picture gets its file name and how it is fetched into the Pictures folder. A
 * name is made from kind, keyword and id, then DownloadFileName makes it fit for a file and adds
 * an extension taken from the address. The download tests run servers on this machine that answer
 * well, badly or not at all, and afterwards compare the exact set of names in the folder. That way
 * a leftover part of a download is noticed as surely as a missing picture.
 */
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "RawHttpServer.h"
#include "SearchTestSupport.h"
#include "imagedown/DownloadFileName.h"
#include "imagedown/DownloadImage.h"
#include "imagedown/ImageSearchState.h"

using Ombrelic::DownloadFileName;
using Ombrelic::DownloadImage;
using Ombrelic::DownloadKind;
using Ombrelic::MakeDownloadName;
using OmbrelicTest::HttpsTestSetup;
using OmbrelicTest::LocalHttpServer;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;

namespace
{

// The Pictures folder inside the test's folder, so that a file written beside it would show.
struct PicturesFolder {
    // The folder is made at once, because a download does not create a missing one.
    explicit PicturesFolder(const HttpsTestSetup& setup) : path(setup.dir.path() / "Pictures")
    {
        std::filesystem::create_directory(path);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }

    std::filesystem::path path;
};

} // namespace

TEST(DownloadFileName, NamesTheFileFromKeywordKindIdAndTheAddresssExtension)
{
    struct Case {
        DownloadKind kind;
        std::string keyword;
        int id;
        std::string url;
        std::optional<std::string> file;
    };
    // An address ending in .png, in either case, gives .png, and the others here give .jpg,
    // including .gif and a .png followed by a query. In the keyword, slashes and control
    // characters become "_", as do leading dots, while later dots, backslashes and colons stay. So
    // "../../etc/passwd" turns its first two dots and the slash into "___", keeps the next "..",
    // and ends as "___.._etc_passwd".
    const Case cases[] = {
        {DownloadKind::Web, "sky", 7, "https://cdn/x_640.png", "sky_Web_7.png"},
        {DownloadKind::Full, "sky", 7, "https://cdn/x_1280.jpg", "sky_Full_7.jpg"},
        {DownloadKind::Full, "sky", 7, "https://cdn/x.gif", "sky_Full_7.jpg"},
        {DownloadKind::Web, "sky", 7, "https://cdn/x.PNG", "sky_Web_7.png"},
        {DownloadKind::Web, "sky", 7, "https://cdn/x.png?dl=1", "sky_Web_7.jpg"},
        {DownloadKind::Web, "꽃", 12345, "https://cdn/x.jpg", "꽃_Web_12345.jpg"},
        {DownloadKind::Web, "sky", -3, "https://cdn/x.jpg", "sky_Web_-3.jpg"},
        // Nothing in the keyword can reach out of the folder.
        {DownloadKind::Web, "a/../b", 7, "x.jpg", "a_.._b_Web_7.jpg"},
        {DownloadKind::Full, "../../etc/passwd", 1, "x.png", "___.._etc_passwd_Full_1.png"},
        {DownloadKind::Web, "..", 7, "x.jpg", "___Web_7.jpg"},
        // Never hidden: leading dots become "_".
        {DownloadKind::Web, "../x", 1000, "x.jpg", "___x_Web_1000.jpg"},
        {DownloadKind::Web, ".sky", 7, "x.jpg", "_sky_Web_7.jpg"},
        {DownloadKind::Web, "tab\there\nnew\x7f", 7, "x.jpg", "tab_here_new__Web_7.jpg"},
        {DownloadKind::Web, std::string("a\0b", 3), 7, "x.jpg", "a_b_Web_7.jpg"},
        {DownloadKind::Web, "", 7, "x.jpg", "_Web_7.jpg"},
        {DownloadKind::Web, "a\\b:c", 7, "x.jpg", "a\\b:c_Web_7.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadFileName(MakeDownloadName(c.kind, c.keyword, c.id), c.url), c.file)
            << c.keyword;

    // A name of nothing but dots is refused, not rewritten. MakeDownloadName cannot produce one,
    // as the kind and the id always follow the keyword, but a caller may pass any name.
    for (const std::string name : {"", ".", "..", "...."})
        EXPECT_EQ(DownloadFileName(name, "x.jpg"), std::nullopt) << name;
}

TEST(DownloadImage, WritesThePictureIntoThePicturesFolderAndReplacesAnEarlierOne)
{
    HttpsTestSetup setup;
    const std::string png = OmbrelicTest::EncodedPicture(FIF_PNG, 640, 427, {0, 0, 255, 0});
    const std::string jpeg = OmbrelicTest::EncodedPicture(FIF_JPEG, 1280, 853, {0, 255, 0, 0});
    // The handler runs on the server's side while the test waits in DownloadImage, so the noted
    // agent is written and read under this lock.
    std::mutex mutex;
    std::string agent;
    LocalHttpServer server(
        [&](const httplib::Request& request, httplib::Response& response) {
            {
                const std::lock_guard lock(mutex);
                agent = request.get_header_value("User-Agent");
            }
            if (request.path == "/x_640.png")
                response.set_content(png, "image/png");
            else if (request.path == "/x_1280.jpg")
                response.set_content(jpeg, "image/jpeg");
            else if (request.path == "/moved.jpg")
                response.set_redirect("/x_1280.jpg");
        },
        setup.certificate);
    const PicturesFolder pictures(setup);
    const std::string folder = pictures.path.string();
    // The old file has the very name the second download will use, so that download has to replace
    // it.
    OmbrelicTest::WriteBytes(pictures.file("sky_Full_7.jpg"), "an older download");

    EXPECT_TRUE(DownloadImage(setup.settings, folder, server.url("/x_640.png"),
                              MakeDownloadName(DownloadKind::Web, "sky", 7)));
    {
        const std::lock_guard lock(mutex);
        EXPECT_EQ(agent, "MyAGENT");
    }
    EXPECT_TRUE(DownloadImage(setup.settings, folder, server.url("/x_1280.jpg"),
                              MakeDownloadName(DownloadKind::Full, "sky", 7)));
    // The whole set is compared, so a temporary file left beside the two pictures would fail the
    // test.
    EXPECT_EQ(NamesIn(pictures.path), (std::set<std::string>{"sky_Web_7.png", "sky_Full_7.jpg"}));
    EXPECT_TRUE(ReadBytes(pictures.file("sky_Web_7.png")) == png);
    EXPECT_TRUE(ReadBytes(pictures.file("sky_Full_7.jpg")) == jpeg);

    // Again, through a redirect: the same name, replaced.
    OmbrelicTest::WriteBytes(pictures.file("sky_Full_7.jpg"), "changed");
    EXPECT_TRUE(DownloadImage(setup.settings, folder, server.url("/moved.jpg"),
                              MakeDownloadName(DownloadKind::Full, "sky", 7)));
    EXPECT_TRUE(ReadBytes(pictures.file("sky_Full_7.jpg")) == jpeg);
    EXPECT_EQ(NamesIn(pictures.path), (std::set<std::string>{"sky_Web_7.png", "sky_Full_7.jpg"}));
    EXPECT_EQ(NamesIn(setup.dir.path()).count("Pictures"), 1u);
}

TEST(DownloadImage, AKeywordWithSlashesAndDotsStaysInThePicturesFolder)
{
    HttpsTestSetup setup;
    LocalHttpServer server(OmbrelicTest::FixedAnswer("picture", 200, "image/jpeg"),
                           setup.certificate);
    const PicturesFolder pictures(setup);
    // Taken after the Pictures folder was made, so a later difference can only come from something
    // written beside it.
    const auto before = NamesIn(setup.dir.path());
    EXPECT_TRUE(DownloadImage(setup.settings, pictures.path.string(), server.url("/x.jpg"),
                              MakeDownloadName(DownloadKind::Web, "../../sky/..", 7)));
    // The two leading dots and each slash became "_", while the later dots stayed. What is left
    // has no slash, so it names a single file inside the folder.
    EXPECT_EQ(NamesIn(pictures.path), std::set<std::string>{"___.._sky_.._Web_7.jpg"});
    EXPECT_EQ(NamesIn(setup.dir.path()), before);
    // The name is passed directly here, without the kind and id that would have made the dots
    // harmless, and is refused.
    EXPECT_FALSE(DownloadImage(setup.settings, pictures.path.string(), server.url("/x.jpg"), ".."));
    EXPECT_EQ(NamesIn(pictures.path), std::set<std::string>{"___.._sky_.._Web_7.jpg"});
}

TEST(DownloadImage, AFailedDownloadLeavesNoFileAndKeepsAnEarlierOne)
{
    HttpsTestSetup setup(2);
    const std::string jpeg = OmbrelicTest::EncodedPicture(FIF_JPEG, 64, 64, {0, 255, 0, 0});
    LocalHttpServer server(
        [&](const httplib::Request& request, httplib::Response& response) {
            const std::string& path = request.path;
            if (path == "/missing.jpg") {
                response.status = 404;
                response.set_content("<html>404 Not Found</html>", "text/html");
            } else if (path == "/error.jpg") {
                // The body is a whole, valid JPEG, so the status alone must be the reason for the
                // refusal.
                response.status = 500;
                response.set_content(jpeg, "image/jpeg");
            } else if (path == "/cut.jpg") {
                // The full size is announced but half of the bytes follow, so the end of the
                // connection must not be taken for the end of the picture.
                OmbrelicTest::SendCutBody(response, jpeg.size(), jpeg.substr(0, jpeg.size() / 2));
            } else if (path == "/no-length.jpg") {
                // Here and in the chunked case the picture is complete, but its length was not
                // announced. A cut could then go unnoticed, and such answers are refused.
                OmbrelicTest::SendWithoutLength(response, jpeg, false);
            } else if (path == "/chunked.jpg") {
                OmbrelicTest::SendWithoutLength(response, jpeg, true);
            } else if (path == "/empty.jpg") {
                response.set_content("", "image/jpeg");
            } else if (path == "/to-file.jpg") {
                // The scheme has to be checked again after a redirect, not just on the address
                // first asked for. Otherwise a server could have a local file copied into the
                // folder.
                response.set_redirect("file:///etc/hostname");
            }
        },
        setup.certificate);
    OmbrelicTest::RawHttpServer silent("", OmbrelicTest::RawHttpServer::Behaviour::Ignore);
    // Announces 100 bytes, then sends chunks without end: cut off at what was announced.
    const std::string chunk = "1000\r\n" + std::string(0x1000, 'x') + "\r\n";
    // Chunk sizes are hexadecimal, so "1000" matches the 4096 bytes that follow it. The first
    // chunk alone already goes far past the announced 100.
    OmbrelicTest::RawHttpServer endless("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n"
                                        "Transfer-Encoding: chunked\r\n\r\n",
                                        OmbrelicTest::RawHttpServer::Behaviour::Endless, chunk);
    const PicturesFolder pictures(setup);
    OmbrelicTest::WriteBytes(pictures.file("sky_Full_7.jpg"), "an older download");

    const std::string cases[] = {
        server.url("/missing.jpg"),   server.url("/error.jpg"),   server.url("/cut.jpg"),
        server.url("/no-length.jpg"), server.url("/chunked.jpg"), server.url("/empty.jpg"),
        server.url("/to-file.jpg"),   silent.url("/x.jpg"),       endless.url("/x.jpg"),
        "file:///etc/hostname",       "ftp://127.0.0.1/x.jpg",    "",
    };
    // All cases share one folder and one target name. The earlier file must therefore survive
    // every failure in turn, and it would not if the target were opened for writing before the new
    // picture had fully arrived.
    for (const std::string& url : cases) {
        EXPECT_FALSE(DownloadImage(setup.settings, pictures.path.string(), url,
                                   MakeDownloadName(DownloadKind::Full, "sky", 7)))
            << url;
        EXPECT_EQ(NamesIn(pictures.path), std::set<std::string>{"sky_Full_7.jpg"}) << url;
        EXPECT_EQ(ReadBytes(pictures.file("sky_Full_7.jpg")), "an older download") << url;
    }
}

TEST(DownloadImage, NeedsAPicturesFolderThatCanBeWritten)
{
    HttpsTestSetup setup;
    LocalHttpServer server(OmbrelicTest::FixedAnswer("picture", 200, "image/jpeg"),
                           setup.certificate);
    const std::string url = server.url("/x.jpg");
    EXPECT_FALSE(DownloadImage(setup.settings, "", url, "sky_Web_7"));
    EXPECT_FALSE(DownloadImage(setup.settings, setup.dir.file("absent"), url, "sky_Web_7"));
    // The missing folder is a reason to refuse and is not created on the way.
    EXPECT_FALSE(std::filesystem::exists(setup.dir.file("absent")));

    // A folder in the way of the file's name.
    const PicturesFolder pictures(setup);
    // The inner folder keeps the obstacle from being empty, so it could not be cleared away with a
    // plain remove either.
    std::filesystem::create_directories(pictures.path / "sky_Web_7.jpg" / "inside");
    EXPECT_FALSE(DownloadImage(setup.settings, pictures.path.string(), url, "sky_Web_7"));
    // The picture could be fetched but not put in place, and nothing of it may stay behind under
    // another name.
    EXPECT_EQ(NamesIn(pictures.path), std::set<std::string>{"sky_Web_7.jpg"});

    // A keyword too long for a file name.
    EXPECT_FALSE(DownloadImage(setup.settings, pictures.path.string(), url,
                               MakeDownloadName(DownloadKind::Web, std::string(300, 'k'), 7)));
    EXPECT_EQ(NamesIn(pictures.path), std::set<std::string>{"sky_Web_7.jpg"});
}

TEST(DownloadImage, ARefusedSearchKeepsItsKeywordForTheNamesOfLaterDownloads)
{
    HttpsTestSetup setup;
    LocalHttpServer server(OmbrelicTest::FixedAnswer("picture", 200, "image/png"),
                           setup.certificate);
    Ombrelic::ImageSearchState state;
    state.BeginSearch("sky");
    // The refused search sends no request but still replaces the keyword "sky" with "a". The file
    // name below depends on that.
    ASSERT_FALSE(state.BeginSearch("a").IsRequest());
    const PicturesFolder pictures(setup);
    EXPECT_TRUE(DownloadImage(setup.settings, pictures.path.string(), server.url("/x_640.png"),
                              MakeDownloadName(DownloadKind::Web, state.m_strKeyword, 7)));
    // The name starts with "a", the keyword of the refused search, and not with "sky" from the one
    // that went through.
    EXPECT_EQ(NamesIn(pictures.path), std::set<std::string>{"a_Web_7.png"});
}
