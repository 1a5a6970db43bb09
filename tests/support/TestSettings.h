#pragma once

#include <string>
#include <utility>

#include "platform/DeploymentSettings.h"

namespace OmbrelicTest
{

// Deployment settings for a test's own servers: a time-out and, for HTTPS, the test's
// certificate as the extra trusted one.
inline Ombrelic::DeploymentSettings TestSettings(long timeoutSeconds = 10, std::string caFile = {})
{
    Ombrelic::DeploymentSettings settings;
    settings.timeoutSeconds = timeoutSeconds;
    settings.caFile = std::move(caFile);
    return settings;
}

} // namespace OmbrelicTest
