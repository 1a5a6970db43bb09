#pragma once

#include <string>

#include "platform/DeploymentSettings.h"

namespace Ombrelic
{

// Sends body as a form-encoded POST to url (http or https) and appends the answer body to
// answer (callers pass an empty text). The status of the answer is not examined: an error
// page is returned like any other answer. Up to five redirects are followed, over http and
// https (a 301, 302 or 303 turns the POST into a GET, as browsers do). The answer is read in
// blocks of 4096 bytes, each kept up to its first zero byte. The whole exchange, redirects
// included, ends after the settings' time-out (CURLE_OPERATION_TIMEDOUT), however steadily the
// answer comes in.
//
// On the wire: "POST <path and query> HTTP/1.1", Host, then
//   Accept: text*/*
//   User-Agent: Mozilla/4.0 (compatible; MSIE 5.0;* Windows NT)
//   Content-type: application/x-www-form-urlencoded
// then Content-Length (0 for an empty body, which sends no data), the empty line, the body.
//
// Returns 0 when the whole answer arrived; otherwise the CURLcode of the step that failed
// (CURLE_URL_MALFORMAT for an address that is not http or https) with answer left as it was,
// including when the answer broke off half-way; or 1 when an exception interrupted the
// exchange, answer then holding its message (at most 255 characters) instead.
int SendPostRequest(const DeploymentSettings& settings, const std::string& url,
                    const std::string& body, std::string& answer);

} // namespace Ombrelic
