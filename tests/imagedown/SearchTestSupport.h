#pragma once

#include <cstdint>
#include <string>

#include <FreeImage.h>

#include <httplib.h>

#include "TestCertificate.h"
#include "TestFiles.h"
#include "imagedown/PreviewDecoder.h"
#include "platform/DeploymentSettings.h"

namespace OmbrelicTest
{

// A picture of one colour encoded in the given format (PNG, JPEG, GIF...), as a server sends it;
// a GIF, or any picture asked for with a palette, has 8 bits with a colour table.
std::string EncodedPicture(FREE_IMAGE_FORMAT format, unsigned width, unsigned height,
                           RGBQUAD colour, bool palette = false);

// The preview decoder of the search run backed by the in-process reference decoder, which takes
// what the program's sandboxed one takes (JPEG and PNG).
const Ombrelic::PreviewDecoder& InProcessPreviewDecoder();

// The colour of a pixel of a 24- or 32-bit bitmap, counted from the top-left corner.
RGBQUAD PixelAt(FIBITMAP* bitmap, unsigned x, unsigned y);

bool SameColour(const RGBQUAD& a, const RGBQUAD& b);

// Lets the process map at most `room` bytes more than it holds now (under AddressSanitizer, on
// top of the shadow memory it reserved): a larger allocation then fails. For a death test's
// child only, the limit stays for the process's life.
void LimitAddressSpace(std::uint64_t room);

// Answers of status 200 for a local server's handler that break the usual form: a body cut
// short after `sent` bytes of the `announced` ones (the connection then closes), and a body
// sent without Content-Length, either up to the end of the connection or in chunks.
void SendCutBody(httplib::Response& response, std::size_t announced, std::string sent);
void SendWithoutLength(httplib::Response& response, std::string body, bool chunked);

// What a test of network code needs: a temporary folder with a certificate for its HTTPS
// server, and settings that trust that certificate.
struct HttpsTestSetup {
    explicit HttpsTestSetup(long timeoutSeconds = 10);

    TempDir dir;
    TestCertificate certificate;
    Ombrelic::DeploymentSettings settings;
};

} // namespace OmbrelicTest
