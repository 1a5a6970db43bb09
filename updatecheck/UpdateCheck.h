#pragma once

#include <string>

#include "platform/DeploymentSettings.h"
#include "updatecheck/FileVersionText.h"

namespace Ombrelic
{

// Asks the update address of the settings (update_url) which version is published and
// compares it with the program's own version text. Returns 1 when the two texts differ
// (byte for byte), else 0. ownVersion receives GetFileVersionText() in every case.
//
// The answer is an XML document whose root (any name) holds the published version in its
// first child element VER. An answer that is not well-formed XML (an HTML error page, an
// empty answer after a failed request) means no update; a root without VER publishes the
// empty text, which differs from any own version. An empty update_url sends no request and
// means no update.
int CheckUpdate(const DeploymentSettings& settings, std::string& ownVersion);

// The same check against a given own version text.
int CheckUpdateFor(const DeploymentSettings& settings, const std::string& ownVersion);

// The comparison of an answer's text with the own version text, as above: 1 or 0.
int CompareUpdateAnswer(const std::string& answer, const std::string& ownVersion);

} // namespace Ombrelic
