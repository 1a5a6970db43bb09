/*
 * Collects a preview in memory on the caller's session: the head callback fixes how many bytes are
 * expected, the body callback fills the buffer up to that number, and the total is compared once
 * the exchange has ended.
 */
#include "imagedown/FetchPreview.h"

#include <cstdint>

#include "imagedown/PreviewBuffer.h"

namespace Ombrelic
{

std::optional<std::string> FetchPreview(HttpSession& session, const std::string& url,
                                        std::stop_token stop)
{
    if (url.empty())
        return std::nullopt;
    HttpRequest request;
    request.url = url;
    request.agent = "MyAGENT";
    request.maxRedirects = kMaxFetchRedirects;
    request.cancel = std::move(stop);

    PreviewBuffer buffer;
    std::uint64_t announced = 0;
    const HttpResult result = session.Perform(
        request,
        [&announced](const HttpResponseHead& head) {
            // An oversized preview is refused on its announced length, before any of its body is
            // buffered.
            if (head.status != 200 || !head.contentLength || *head.contentLength == 0 ||
                *head.contentLength > PreviewBuffer::kMaxBytes)
                return false;
            announced = *head.contentLength;
            return true;
        },
        // A body that goes on past the announced length ends the exchange there.
        [&](std::string_view bytes) {
            return buffer.Bytes().size() + bytes.size() <= announced && buffer.Append(bytes);
        });
    if (!result.ok() || buffer.Bytes().size() != announced)
        return std::nullopt;
    // The buffer ends with this call, so the caller gets a string of its own.
    return std::string(buffer.Bytes());
}

} // namespace Ombrelic
