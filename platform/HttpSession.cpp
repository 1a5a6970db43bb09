#include "platform/HttpSession.h"

#include <exception>

#include "platform/HttpUrl.h"

namespace Ombrelic
{

namespace
{

struct BodyContext {
    const HttpBodySink* sink = nullptr;
    std::exception_ptr error;
};

// An exception must not cross libcurl's C frames: it is kept and thrown again after the
// transfer has been wound down.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* context = static_cast<BodyContext*>(user);
    const size_t bytes = size * count;
    try {
        if (!*context->sink || (*context->sink)(std::string_view(data, bytes)))
            return bytes;
    } catch (...) {
        context->error = std::current_exception();
    }
    return CURL_WRITEFUNC_ERROR;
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
    BodyContext body{&sink, nullptr};
    CURLcode code = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK)
            code = curl_easy_setopt(handle, option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorText);
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_PATH_AS_IS, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT, m_timeoutSeconds);
    set(CURLOPT_TIMEOUT, m_timeoutSeconds);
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
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, &body);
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
    if (body.error)
        std::rethrow_exception(body.error);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    if (result.code != CURLE_OK)
        result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(result.code);
    return result;
}

} // namespace Ombrelic
