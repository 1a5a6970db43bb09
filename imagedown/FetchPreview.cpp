#include "imagedown/FetchPreview.h"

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
    const HttpResult result = session.Perform(
        request,
        [](const HttpResponseHead& head) {
            return head.status == 200 && head.contentLength && *head.contentLength > 0 &&
                   *head.contentLength <= PreviewBuffer::kMaxBytes;
        },
        [&buffer](std::string_view bytes) { return buffer.Append(bytes); });
    if (!result.ok())
        return std::nullopt;
    return std::string(buffer.Bytes());
}

} // namespace Ombrelic
