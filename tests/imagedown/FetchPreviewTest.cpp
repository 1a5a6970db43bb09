/*
 * Fetches previews from local servers and expects either the exact bytes or nothing. A table pairs
 * each address with its outcome, and one session goes through it from top to bottom. The later
 * tests use raw servers for what an ordinary one would not do: stay silent, or send more than was
 * announced. There the test coming to an end at all is part of the result.
 */
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "RawHttpServer.h"
#include "SearchTestSupport.h"
#include "imagedown/FetchPreview.h"
#include "imagedown/PreviewBuffer.h"

using Ombrelic::FetchPreview;
using Ombrelic::HttpSession;
using OmbrelicTest::HttpsTestSetup;
using OmbrelicTest::LocalHttpServer;

namespace
{

std::string Bytes(std::size_t count)
{
    std::string bytes(count, '\0');
    // The multiplier alone would repeat every 256 bytes; adding i / 251 shifts the pattern, so a
    // lost or doubled block shows. Byte 0 is 0, while byte 256 is 1792 + 1, which wraps to 1.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// Serves an announced length without ever finishing, 64 KiB per step, until the client leaves.
void SendEndless(httplib::Response& response, std::size_t announced)
{
    response.set_content_provider(announced, "image/png",
                                  [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                      // The offset and length are ignored and the same block goes
                                      // out on each call. It is static so that it is built once. A
                                      // failed write returns false, which ends the answer when the
                                      // client has gone.
                                      static const std::string block(65536, '\0');
                                      return sink.write(block.data(), block.size());
                                  });
}

} // namespace

TEST(FetchPreview, GivesTheBodyOfAWholeAnswerOfStatus200WithItsLength)
{
    const std::string png = OmbrelicTest::EncodedPicture(FIF_PNG, 150, 100, {0, 0, 255, 0});
    // Long enough to arrive in many pieces, so the parts have to be put together in order.
    const std::string big = Bytes(300000);
    HttpsTestSetup setup;
    std::mutex mutex;
    std::string agent;
    LocalHttpServer server(
        [&](const httplib::Request& request, httplib::Response& response) {
            const std::string& path = request.path;
            if (path == "/ok.png") {
                // The handler runs on a server thread, while the test reads `agent` at its end.
                // The lock is held only in this branch, which /moved.png reaches as well through
                // its redirect.
                const std::lock_guard lock(mutex);
                agent = request.get_header_value("User-Agent");
                response.set_content(png, "image/png");
            } else if (path == "/big.png") {
                response.set_content(big, "image/png");
            } else if (path == "/missing.png") {
                response.status = 404;
                response.set_content("<html>not found</html>", "text/html");
            } else if (path == "/error.png") {
                response.status = 500;
                // Sends a valid picture with status 500, so the refusal has to come from the
                // status.
                response.set_content(png, "image/png");
            } else if (path == "/no-length.png") {
                OmbrelicTest::SendWithoutLength(response, png, false);
            } else if (path == "/chunked.png") {
                OmbrelicTest::SendWithoutLength(response, png, true);
            } else if (path == "/empty.png") {
                response.set_content("", "image/png");
            } else if (path == "/huge.png") {
                // Announces one byte more than a preview may have. The body does not end by
                // itself, so the client must leave on its own.
                SendEndless(response, Ombrelic::PreviewBuffer::kMaxBytes + 1);
            } else if (path == "/cut.png") {
                OmbrelicTest::SendCutBody(response, png.size(), png.substr(0, png.size() / 2));
            } else if (path == "/moved.png") {
                response.set_redirect("/ok.png");
            } else if (path == "/to-file.png") {
                response.set_redirect("file:///etc/hostname");
            } else if (path == "/loop.png") {
                // Redirects to itself, so the fetch ends only if the number of redirects followed
                // is limited.
                response.set_redirect("/loop.png");
            }
        },
        setup.certificate);

    struct Case {
        std::string url;
        std::optional<std::string> bytes;
    };
    // The good addresses come first and the refused ones follow. The last three never reach the
    // server: two have a scheme that is not accepted and one is empty.
    const Case cases[] = {
        {server.url("/ok.png"), png},
        {server.url("/big.png"), big},
        {server.url("/moved.png"), png},
        {server.url("/missing.png"), std::nullopt},
        {server.url("/error.png"), std::nullopt},
        {server.url("/no-length.png"), std::nullopt},
        {server.url("/chunked.png"), std::nullopt},
        {server.url("/empty.png"), std::nullopt},
        {server.url("/huge.png"), std::nullopt},
        {server.url("/cut.png"), std::nullopt},
        {server.url("/to-file.png"), std::nullopt},
        {server.url("/loop.png"), std::nullopt},
        {"file:///etc/hostname", std::nullopt},
        {"ftp://127.0.0.1/x.png", std::nullopt},
        {"", std::nullopt},
    };
    // One session serves every preview, as in a run; a failure leaves it usable.
    HttpSession session(setup.settings);
    for (const Case& c : cases) {
        const auto bytes = FetchPreview(session, c.url);
        EXPECT_EQ(bytes.has_value(), c.bytes.has_value()) << c.url;
        if (bytes && c.bytes) {
            // Compared inside EXPECT_TRUE so that a mismatch prints the address and the length,
            // and not 300000 bytes of content.
            EXPECT_TRUE(*bytes == *c.bytes) << c.url << ": " << bytes->size() << " bytes";
        }
    }
    // The server is still running at this point, so the lock is needed here too.
    const std::lock_guard lock(mutex);
    EXPECT_EQ(agent, "MyAGENT");
}

TEST(FetchPreview, GivesUpOnASilentServerAfterTheTimeOut)
{
    // Takes the request and never answers, so only the session's own time limit can end the fetch.
    OmbrelicTest::RawHttpServer silent("", OmbrelicTest::RawHttpServer::Behaviour::Ignore);
    HttpsTestSetup setup(1);
    HttpSession session(setup.settings);
    EXPECT_FALSE(FetchPreview(session, silent.url("/p.png")));
}

TEST(FetchPreview, StopsAtTheAnnouncedLength)
{
    // Announces 100 bytes, then sends chunks without end.
    const std::string chunk = "1000\r\n" + std::string(0x1000, 'x') + "\r\n";
    // Both a length and chunked coding are announced. HTTP lets the coding win, so the 100 bytes
    // hold only if the fetch enforces them itself; the first chunk alone brings 4096.
    OmbrelicTest::RawHttpServer endless("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n"
                                        "Transfer-Encoding: chunked\r\n\r\n",
                                        OmbrelicTest::RawHttpServer::Behaviour::Endless, chunk);
    HttpsTestSetup setup;
    HttpSession session(setup.settings);
    // The excess makes the answer a failure: the first 100 bytes are not handed back as a preview.
    EXPECT_FALSE(FetchPreview(session, endless.url("/p.png")));
}
