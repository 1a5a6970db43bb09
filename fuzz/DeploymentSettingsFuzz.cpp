// The deployment settings file (ombrelic.conf) as anyone who can write it could leave it: any
// bytes give settings, a value never keeps the blanks around it and the time-out stays positive.

#include <string>

#include "platform/DeploymentSettings.h"
#include "support/FuzzInput.h"

namespace
{

bool Trimmed(const std::string& value)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return value.empty() || (!blank(value.front()) && !blank(value.back()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Ombrelic::DeploymentSettings settings =
        Ombrelic::ParseDeploymentSettings(std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string* value : {&settings.searchHost, &settings.apiKey, &settings.updateUrl,
                                     &settings.updater, &settings.caFile})
        FUZZ_CHECK(Trimmed(*value));
    FUZZ_CHECK(settings.timeoutSeconds > 0);
    return 0;
}
