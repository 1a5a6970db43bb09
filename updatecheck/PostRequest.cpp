#include "updatecheck/PostRequest.h"

#include <exception>

#include "platform/HttpHeaderBlock.h"
#include "platform/HttpSession.h"
#include "updatecheck/BlockTextReader.h"

namespace Ombrelic
{

namespace
{

// The header block every form request carries. Its closing empty lines add no header line:
// the client ends the header section itself (see SplitHeaderBlock).
constexpr char kHeaderBlock[] = "Accept: text*/*\r\n"
                                "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0;* Windows NT)\r\n"
                                "Content-type: application/x-www-form-urlencoded\r\n"
                                "\r\n\r\n";

constexpr std::size_t kMaxMessage = 255;

// A moved address (http to https, a new path) still reaches the document.
constexpr long kMaxRedirects = 5;

} // namespace

int SendPostRequest(const DeploymentSettings& settings, const std::string& url,
                    const std::string& body, std::string& answer)
{
    try {
        HttpSession session(settings);
        if (!session.IsOpen())
            return CURLE_FAILED_INIT;

        HttpRequest request;
        request.url = url;
        request.method = HttpMethod::Post;
        request.version = HttpVersion::Http11;
        request.agent = "Request"; // overridden on the wire by the block's User-Agent line
        request.headers = SplitHeaderBlock(kHeaderBlock);
        request.body = body;
        request.maxRedirects = kMaxRedirects;
        // The check runs before the main window shows: an answer that keeps trickling in must not
        // hold the window back longer than the settings' time-out.
        request.wholeExchangeSeconds = settings.timeoutSeconds;

        std::string received;
        BlockTextReader reader(received);
        const HttpResult result = session.Perform(request, [&reader](std::string_view bytes) {
            reader.Feed(bytes);
            return true;
        });
        // A broken-off answer is a failure, and its first part is not handed on as if it were
        // the whole document.
        if (!result.ok())
            return result.code;
        reader.Finish();
        answer += received;
        return 0;
    } catch (const std::exception& error) {
        answer = std::string(error.what()).substr(0, kMaxMessage);
        return 1;
    }
}

} // namespace Ombrelic
