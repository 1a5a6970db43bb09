/*
 * Builds the inputs and the odd server answers that the picture search tests need. EncodedPicture
 * draws a one-colour picture in memory and encodes it; a test can serve those bytes or hand them
 * to InProcessPreviewDecoder, then read pixels with PixelAt and compare them with SameColour.
 * SendCutBody and SendWithoutLength shape the answers of a local HTTP server, and HttpsTestSetup
 * prepares the certificate and settings to reach one. A step that fails while making a picture or
 * setting the limit throws, so a test does not go on with bad input.
 */
#include "SearchTestSupport.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "TestSettings.h"
#include "decoder/InProcessDecoder.h"
#include "imagedown/MakePreviewDecoder.h"
#include "model/FreeImageBitmap.h"

namespace OmbrelicTest
{

namespace
{

struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

} // namespace

std::string EncodedPicture(FREE_IMAGE_FORMAT format, unsigned width, unsigned height,
                           RGBQUAD colour, bool palette)
{
    Ombrelic::FreeImageBitmap bitmap(
        FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    if (!bitmap || !FreeImage_FillBackground(bitmap.get(), &colour))
        throw std::runtime_error("cannot make a test picture");
    // The quantized copy is made before reset frees the 24-bit one. If it fails, the null bitmap
    // is caught by the check below.
    if (format == FIF_GIF || palette)
        bitmap.reset(FreeImage_ColorQuantize(bitmap.get(), FIQ_WUQUANT));
    const std::unique_ptr<FIMEMORY, MemoryDeleter> memory(FreeImage_OpenMemory());
    if (!bitmap || !FreeImage_SaveToMemory(format, bitmap.get(), memory.get(), 0))
        throw std::runtime_error("cannot encode a test picture");
    BYTE* data = nullptr;
    DWORD size = 0;
    // The pointer leads into the memory stream's own buffer, so the bytes are copied into the
    // string before the stream is closed on return.
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    return std::string(reinterpret_cast<const char*>(data), size);
}

const Ombrelic::PreviewDecoder& InProcessPreviewDecoder()
{
    // Declared before the preview decoder made from it, so it is built first and destroyed last.
    static Ombrelic::InProcessDecoder decoder;
    static const Ombrelic::PreviewDecoder preview = Ombrelic::MakePreviewDecoder(decoder);
    return preview;
}

RGBQUAD PixelAt(FIBITMAP* bitmap, unsigned x, unsigned y)
{
    const unsigned bytes = FreeImage_GetBPP(bitmap) / 8;
    const BYTE* line =
        FreeImage_GetScanLine(bitmap, static_cast<int>(FreeImage_GetHeight(bitmap) - 1 - y));
    RGBQUAD colour{};
    colour.rgbBlue = line[x * bytes + FI_RGBA_BLUE];
    colour.rgbGreen = line[x * bytes + FI_RGBA_GREEN];
    colour.rgbRed = line[x * bytes + FI_RGBA_RED];
    return colour;
}

void LimitAddressSpace(std::uint64_t room)
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages))
        throw std::runtime_error("cannot read the address space in use");
    // The first number in statm is the mapped size in pages: 50000 pages of 4096 bytes with a room
    // of 1000000 give a limit of 205800000 bytes.
    const rlim_t limit = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + room;
    const rlimit both{limit, limit};
    if (setrlimit(RLIMIT_AS, &both) != 0)
        throw std::runtime_error("cannot limit the address space");
}

bool SameColour(const RGBQUAD& a, const RGBQUAD& b)
{
    // The reserved byte is left out, so it cannot make equal colours differ.
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

void SendCutBody(httplib::Response& response, std::size_t announced, std::string sent)
{
    response.set_content_provider(
        announced, "application/octet-stream",
        [sent = std::move(sent)](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write(sent.data(), sent.size());
            return false; // ends the answer here: the server closes the connection
        });
}

void SendWithoutLength(httplib::Response& response, std::string body, bool chunked)
{
    // Called again until done: a body of 10 bytes is written at offset 0, and the call at offset
    // 10 ends the answer. An empty body ends at the first call.
    auto provider = [body = std::move(body)](std::size_t offset, httplib::DataSink& sink) {
        if (offset < body.size())
            sink.write(body.data() + offset, body.size() - offset);
        else
            sink.done();
        return true;
    };
    if (chunked)
        response.set_chunked_content_provider("application/octet-stream", provider);
    else
        response.set_content_provider("application/octet-stream", provider);
}

// The members are built in the order of their declaration: the folder first, then the certificate
// written into it, then the settings that take the certificate's path.
HttpsTestSetup::HttpsTestSetup(long timeoutSeconds)
    : certificate(MakeTestCertificate(dir.path(), "search")),
      settings(TestSettings(timeoutSeconds, certificate.certFile))
{
    settings.apiKey = "31846027-e5c09a7d3b1f46e82a0c95d7b";
}

} // namespace OmbrelicTest
