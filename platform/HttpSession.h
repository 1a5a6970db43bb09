#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>

#include "platform/CurlHandles.h"
#include "platform/DeploymentSettings.h"
#include "platform/TlsTrust.h"

namespace Ombrelic
{

enum class HttpMethod { Get, Post };
enum class HttpVersion { Http10, Http11 };

// Bound of a whole exchange unless the request sets its own, far beyond any working download;
// the settings' time-out governs connecting and stalls.
constexpr long kWholeExchangeSeconds = 3600;

struct HttpRequest {
    std::string url; // http or https only
    HttpMethod method = HttpMethod::Get;
    HttpVersion version = HttpVersion::Http11;
    std::string agent;                // User-Agent unless a header line names one; empty: none
    std::vector<std::string> headers; // "Name: value" lines without line breaks, in wire order
    std::string body;                 // POST only: sent as it is, zero bytes included
    // Redirects followed, at most this many; 0 answers with the redirect itself. Every hop
    // stays on http or https.
    long maxRedirects = 0;
    // The whole exchange, redirects included, ends after this many seconds
    // (CURLE_OPERATION_TIMEDOUT), however steadily the answer comes in. An exchange that must
    // end in a known time (a check made before the window shows) sets it low.
    long wholeExchangeSeconds = kWholeExchangeSeconds;
    // A stop request ends the exchange (CURLE_ABORTED_BY_CALLBACK) within about a second, also
    // while the server is silent.
    std::stop_token cancel;
};

// The status line and header lines of the answer whose body follows (after redirects and
// interim answers, the last one).
struct HttpResponseHead {
    long status = 0;
    std::string headers; // raw lines as received, each ending in CRLF, the status line first
    std::optional<std::uint64_t> contentLength; // the Content-Length it announced, if any
};

struct HttpResult {
    CURLcode code = CURLE_OK; // CURLE_OK: the whole answer arrived, whatever its status
    long status = 0;          // status of the answer; 0 when none arrived
    std::string error;        // the failure for a user (NetworkErrorText); empty on success
    std::string headers;      // raw header lines of the last answer (see HttpResponseHead)

    bool ok() const { return code == CURLE_OK; }
};

// Receives the body of the answer piece by piece as it arrives; returning false ends the
// exchange with CURLE_WRITE_ERROR.
using HttpBodySink = std::function<bool(std::string_view bytes)>;

// Sees the head of the answer once, before the first piece of its body (or, for an answer
// without a body, when the exchange has ended well); returning false ends the exchange with
// CURLE_WRITE_ERROR before any body piece is handed on.
using HttpHeadSink = std::function<bool(const HttpResponseHead& head)>;

// One client for the HTTP exchanges of a run: one libcurl handle, reused so that connections
// and TLS sessions can be kept between requests. Every exchange gives up when connecting takes
// longer than the settings' time-out or when no byte arrives for that long, and after the
// request's wholeExchangeSeconds in all; it trusts the system store plus the settings' CA file,
// takes proxies from the environment (http_proxy, https_proxy, no_proxy) and follows redirects only
// when the request asks for it, and then only over http and https. A session serves one thread at a
// time; threads that fetch side by side each use their own.
class HttpSession
{
  public:
    explicit HttpSession(const DeploymentSettings& settings);
    // systemCaBundle: the file that stands for the system store when a CA file is added to it.
    HttpSession(const DeploymentSettings& settings, const std::string& systemCaBundle);

    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // False when libcurl could not give a handle; every exchange then fails.
    bool IsOpen() const { return m_handle != nullptr; }

    // One exchange. The status is reported, not judged. An exception thrown by a sink ends
    // the exchange and leaves this call; the session stays usable.
    HttpResult Perform(const HttpRequest& request, const HttpBodySink& sink);
    HttpResult Perform(const HttpRequest& request, const HttpHeadSink& head,
                       const HttpBodySink& sink);

  private:
    CurlEasyHandle m_handle;
    long m_timeoutSeconds;
    TlsTrust m_trust;
};

} // namespace Ombrelic
