#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "platform/HttpSession.h"

namespace Ombrelic
{

// Redirects a preview or download address may take, each on http or https.
constexpr long kMaxFetchRedirects = 5;

// Fetches the bytes of one preview on the session: a GET with the agent "MyAGENT" over http or
// https only, following at most kMaxFetchRedirects redirects, within the session's time-outs.
// Gives the body when the answer has status 200, announces a Content-Length above 0 and
// delivers all of it, and the body fits the PreviewBuffer (20 MB). Nothing for an empty or
// refused address, any other status, a missing or zero length, a body cut short or too
// large, a failure of the client, or a stop request.
std::optional<std::string> FetchPreview(HttpSession& session, const std::string& url,
                                        std::stop_token stop = {});

} // namespace Ombrelic
