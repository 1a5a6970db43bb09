#include "platform/HttpSession.h"

#include <cctype>
#include <charconv>
#include <exception>

#include "platform/HttpUrl.h"
#include "platform/NetworkErrorText.h"

namespace Ombrelic
{

namespace
{

struct ExchangeContext {
    CURL* handle = nullptr;
    const HttpHeadSink* head = nullptr;
    const HttpBodySink* sink = nullptr;
    std::string headers;        // header lines of the answer being received
    bool headDelivered = false; // the body has begun: later header lines are trailers
    std::exception_ptr error;
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// The Content-Length of a header block; nothing when it has none or one that is not a plain
// decimal number.
std::optional<std::uint64_t> ContentLengthOf(std::string_view headers)
{
    constexpr std::string_view kName = "content-length:";
    std::size_t start = 0;
    while (start < headers.size()) {
        const std::size_t end = std::min(headers.find("\r\n", start), headers.size());
        const std::string_view line = headers.substr(start, end - start);
        start = end + 2;
        if (!StartsWithNoCase(line, kName))
            continue;
        std::string_view value = line.substr(kName.size());
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        std::uint64_t length = 0;
        const char* last = value.data() + value.size();
        const auto [stop, error] = std::from_chars(value.data(), last, length);
        if (value.empty() || error != std::errc() || stop != last)
            return std::nullopt;
        return length;
    }
    return std::nullopt;
}

HttpResponseHead HeadOf(const ExchangeContext& context)
{
    HttpResponseHead head;
    curl_easy_getinfo(context.handle, CURLINFO_RESPONSE_CODE, &head.status);
    head.headers = context.headers;
    head.contentLength = ContentLengthOf(context.headers);
    return head;
}

// Collects the header lines of each answer; a new status line (an interim answer or a
// redirect that is followed) starts the block again.
size_t ReadHeader(char* data, size_t size, size_t count, void* user)
{
    auto* context = static_cast<ExchangeContext*>(user);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (context->headDelivered)
        return bytes;
    if (line.rfind("HTTP/", 0) == 0)
        context->headers.clear();
    if (line != "\r\n" && line != "\n")
        context->headers.append(line);
    return bytes;
}

// An exception must not cross libcurl's C frames: it is kept and thrown again after the
// transfer has been wound down.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* context = static_cast<ExchangeContext*>(user);
    const size_t bytes = size * count;
    try {
        if (!context->headDelivered) {
            context->headDelivered = true;
            if (*context->head && !(*context->head)(HeadOf(*context)))
                return CURL_WRITEFUNC_ERROR;
        }
        if (!*context->sink || (*context->sink)(std::string_view(data, bytes)))
            return bytes;
    } catch (...) {
        context->error = std::current_exception();
    }
    return CURL_WRITEFUNC_ERROR;
}

int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

// Clears every option after an exchange, so the handle keeps no pointer into a finished call.
// Connections and caches stay.
struct ResetOnExit {
    CURL* handle;
    ~ResetOnExit() { curl_easy_reset(handle); }
};

HttpResult Failure(CURLcode code, std::string error)
{
    HttpResult result;
    result.code = code;
    result.error = std::move(error);
    return result;
}

} // namespace

HttpSession::HttpSession(const DeploymentSettings& settings)
    : HttpSession(settings, SystemCaBundlePath())
{
}

HttpSession::HttpSession(const DeploymentSettings& settings, const std::string& systemCaBundle)
    : m_handle(OpenCurlEasyHandle()), m_timeoutSeconds(settings.timeoutSeconds),
      m_trust(LoadTlsTrust(settings.caFile, systemCaBundle))
{
}

HttpResult HttpSession::Perform(const HttpRequest& request, const HttpBodySink& sink)
{
    return Perform(request, HttpHeadSink(), sink);
}

HttpResult HttpSession::Perform(const HttpRequest& request, const HttpHeadSink& head,
                                const HttpBodySink& sink)
{
    if (!m_handle)
        return Failure(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    if (!SplitHttpUrl(request.url))
        return Failure(CURLE_URL_MALFORMAT, "Not an http or https address: " + request.url);

    CURL* handle = m_handle.get();
    curl_easy_reset(handle);
    const ResetOnExit reset{handle};

    CurlHeaderList headers;
    for (const std::string& line : request.headers)
        AppendCurlHeader(headers, line);

    char errorText[CURL_ERROR_SIZE] = {};
    ExchangeContext exchange;
    exchange.handle = handle;
    exchange.head = &head;
    exchange.sink = &sink;
    CURLcode code = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK)
            code = curl_easy_setopt(handle, option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorText);
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (request.maxRedirects > 0) {
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, request.maxRedirects);
    }
    set(CURLOPT_PATH_AS_IS, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
    // The settings' time-out bounds connecting and a stalled transfer (no byte for that long);
    // a slow but steady download may take as long as it needs, up to a bound it never meets
    // unless the request sets a tighter one.
    set(CURLOPT_CONNECTTIMEOUT, m_timeoutSeconds);
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, m_timeoutSeconds);
    set(CURLOPT_TIMEOUT,
        request.wholeExchangeSeconds > 0 ? request.wholeExchangeSeconds : kWholeExchangeSeconds);
    set(CURLOPT_HTTP_VERSION, request.version == HttpVersion::Http10
                                  ? static_cast<long>(CURL_HTTP_VERSION_1_0)
                                  : static_cast<long>(CURL_HTTP_VERSION_1_1));
    if (!request.agent.empty())
        set(CURLOPT_USERAGENT, request.agent.c_str());
    if (headers)
        set(CURLOPT_HTTPHEADER, headers.get());
    if (request.method == HttpMethod::Post) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        set(CURLOPT_POSTFIELDS, request.body.data());
    }
    set(CURLOPT_HEADERFUNCTION, &ReadHeader);
    set(CURLOPT_HEADERDATA, &exchange);
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, &exchange);
    if (request.cancel.stop_possible()) {
        set(CURLOPT_XFERINFOFUNCTION, &CheckCancel);
        set(CURLOPT_XFERINFODATA, &request.cancel);
        set(CURLOPT_NOPROGRESS, 0L);
    }
    if (!m_trust.bundle.empty()) {
        curl_blob blob{const_cast<char*>(m_trust.bundle.data()), m_trust.bundle.size(),
                       CURL_BLOB_NOCOPY};
        set(CURLOPT_CAINFO_BLOB, &blob);
    } else if (!m_trust.unreadableCaFile.empty()) {
        // libcurl then refuses every https exchange with its own message about the file.
        set(CURLOPT_CAINFO, m_trust.unreadableCaFile.c_str());
    }
    if (code != CURLE_OK)
        return Failure(code, curl_easy_strerror(code));

    HttpResult result;
    result.code = curl_easy_perform(handle);
    if (exchange.error)
        std::rethrow_exception(exchange.error);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    result.headers = exchange.headers;
    // An answer without a body shows its head once the exchange is over.
    if (result.code == CURLE_OK && !exchange.headDelivered && head && !head(HeadOf(exchange)))
        result.code = CURLE_WRITE_ERROR;
    if (result.code != CURLE_OK)
        result.error = NetworkErrorText(
            result.code, errorText[0] != '\0' ? errorText : curl_easy_strerror(result.code));
    return result;
}

} // namespace Ombrelic
