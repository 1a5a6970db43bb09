#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "platform/DeploymentSettings.h"

namespace Ombrelic
{

// Downloads one picture of a hit into the Pictures folder as DownloadFileName(name, url), and
// gives true when the file is in place. The GET goes out with the agent "MyAGENT" over http or
// https only, follows at most kMaxFetchRedirects redirects, and has the settings' time-outs.
//
// Only an answer of status 200 with a Content-Length above 0 whose body arrives whole counts;
// the body is written to a temporary file in the folder that is renamed to the final name
// when complete, replacing a file of that name. A body that goes on past the announced length
// ends the exchange there. On every failure (no folder, a refused name,
// another status, no or zero length, a body cut short, a failed write, a failure of the
// client) no file and no temporary file is left, and a file already at that name is kept.
// `webInitFailed` is called when the HTTP client cannot be set up at all (the page then shows
// "웹초기화 실패!" before its "다운로드실패"). A stop request ends the exchange within about a
// second, as a failure.
bool DownloadImage(const DeploymentSettings& settings, const std::string& picturesFolder,
                   const std::string& url, const std::string& name,
                   const std::function<void()>& webInitFailed = {}, std::stop_token cancel = {});

} // namespace Ombrelic
