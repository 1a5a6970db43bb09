/*
 * Streams a picture from the network to disk without holding it whole in memory. The head callback
 * checks the answer and opens a temporary file, the body callback counts and writes each piece,
 * and the file gets its final name only after both the exchange and the byte count have proved
 * complete.
 */
#include "imagedown/DownloadImage.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "imagedown/DownloadFileName.h"
#include "imagedown/FetchPreview.h"
#include "platform/HttpSession.h"
#include "platform/TemporaryOutputFile.h"

namespace Ombrelic
{

bool DownloadImage(const DeploymentSettings& settings, const std::string& picturesFolder,
                   const std::string& url, const std::string& name,
                   const std::function<void()>& webInitFailed, std::stop_token cancel)
{
    if (picturesFolder.empty())
        return false;
    const std::optional<std::string> fileName = DownloadFileName(name, url);
    if (!fileName)
        return false;
    const std::string path = picturesFolder + "/" + *fileName;

    HttpSession session(settings);
    if (!session.IsOpen()) {
        if (webInitFailed)
            webInitFailed();
        return false;
    }
    HttpRequest request;
    request.url = url;
    request.agent = "MyAGENT";
    request.maxRedirects = kMaxFetchRedirects;
    request.cancel = std::move(cancel);

    // The file is made only once the answer is known to be the picture.
    std::unique_ptr<TemporaryOutputFile> file;
    std::uint64_t announced = 0;
    std::uint64_t written = 0;
    const HttpResult result = session.Perform(
        request,
        [&](const HttpResponseHead& head) {
            if (head.status != 200 || !head.contentLength || *head.contentLength == 0)
                return false;
            announced = *head.contentLength;
            file = std::make_unique<TemporaryOutputFile>(picturesFolder);
            // False here, as for a refused head, ends the exchange before any body is written.
            return file->IsOpen();
        },
        [&](std::string_view bytes) {
            // A server that sends more than it announced (chunks without end) is cut off at once.
            written += bytes.size();
            // The count grows before the test, so the piece that overruns is not written: with 100
            // announced and 90 written, a piece of 20 gives 110 and stops.
            return written <= announced && file->Write(bytes);
        });
    // The file is still null when no head was accepted.
    if (!result.ok() || !file || written != announced)
        return false;
    return file->Commit(path);
}

} // namespace Ombrelic
