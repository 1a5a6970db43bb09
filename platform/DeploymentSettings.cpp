#include "DeploymentSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Ombrelic {

namespace {

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

} // namespace

DeploymentSettings ParseDeploymentSettings(const std::string& text)
{
    DeploymentSettings settings;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (key == "search_host")
            settings.searchHost = value;
        else if (key == "api_key")
            settings.apiKey = value;
        else if (key == "update_url")
            settings.updateUrl = value;
        else if (key == "updater")
            settings.updater = value;
        else if (key == "ca_file")
            settings.caFile = value;
        else if (key == "timeout_seconds") {
            char* end = nullptr;
            const long seconds = std::strtol(value.c_str(), &end, 10);
            if (end != value.c_str() && *end == '\0' && seconds > 0)
                settings.timeoutSeconds = seconds;
        }
    }
    return settings;
}

DeploymentSettings LoadDeploymentSettings(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return ParseDeploymentSettings(text.str());
}

std::string ProgramFolder()
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return ".";
    return exe.parent_path().string();
}

std::string DeploymentSettingsPath()
{
    const char* named = std::getenv("OMBRELIC_CONFIG");
    if (named != nullptr && *named != '\0')
        return named;
    return ProgramFolder() + "/ombrelic.conf";
}

} // namespace Ombrelic
