/*
 * Finds the one settings file in use and turns it into a DeploymentSettings.
 * DeploymentSettingsPath picks the file from the environment or from the ordered candidates,
 * LoadDeploymentSettings reads it, and ParseDeploymentSettings starts from the defaults and
 * overwrites what the text names. Candidates are not merged: the first regular file found decides
 * alone. Nothing is cached, so each call looks at the environment and the disk again.
 */
#include "DeploymentSettings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// The system configuration folder of the installation prefix (set by the build).
#ifndef OMBRELIC_SYSTEM_CONFIG_DIR
#define OMBRELIC_SYSTEM_CONFIG_DIR "/etc/xdg"
#endif
// The same folder by the path from the program's folder, for an installation moved to another
// prefix when it was installed.
#ifndef OMBRELIC_CONFIG_FROM_PROGRAM
#define OMBRELIC_CONFIG_FROM_PROGRAM "../etc/xdg"
#endif

namespace Ombrelic
{

namespace
{

// Strips the ends only: " a b " gives "a b", and all blanks give an empty string. Dropping '\r'
// lets files with CRLF line ends parse, since getline removes just the '\n'.
std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string Environment(const char* name)
{
    // A std::string must not be built from null, so an unset variable reads the same as an empty
    // one.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The user's configuration folder by the XDG rules; empty when neither it nor HOME is usable.
std::string UserConfigFolder()
{
    const std::string named = Environment("XDG_CONFIG_HOME");
    if (!named.empty() && named.front() == '/')
        return named;
    const std::string home = Environment("HOME");
    if (!home.empty() && home.front() == '/')
        return home + "/.config";
    return {};
}

// The system configuration folders by the XDG rules, most important first.
std::vector<std::string> SystemConfigFolders()
{
    std::vector<std::string> folders;
    std::istringstream list(Environment("XDG_CONFIG_DIRS"));
    std::string folder;
    // "/a::rel:/b" gives /a and /b; a list with no absolute entry at all falls back to the default
    // below.
    while (std::getline(list, folder, ':')) {
        if (!folder.empty() && folder.front() == '/')
            folders.push_back(folder);
    }
    if (folders.empty())
        folders.push_back("/etc/xdg");
    return folders;
}

// ombrelic/ombrelic.conf under a configuration folder.
std::string SettingsFileIn(std::string folder)
{
    // Trailing slashes go so that "/etc/xdg/" and "/etc/xdg" give the same text, which the
    // duplicate check in DeploymentSettingsCandidates relies on.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder + "/ombrelic/ombrelic.conf";
}

} // namespace

DeploymentSettings ParseDeploymentSettings(const std::string& text)
{
    DeploymentSettings settings;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The comment is cut before the split, so a value cannot contain '#': "updater=a#b" gives
        // "a".
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        // The first '=' splits, so "updater=a=b" gives "a=b". When a text key is repeated the last
        // line wins, and an empty value replaces the default.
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
            // The whole value must be a positive number: "30" is taken, while "30s", "0" and an
            // empty value leave the earlier setting in place.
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
    // The link names the running executable whatever the working directory is. On failure the
    // relative "." makes DeploymentSettingsCandidates leave out the folder derived from the
    // program's own prefix.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return ".";
    return exe.parent_path().string();
}

std::vector<std::string> DeploymentSettingsCandidates(const std::string& programFolder)
{
    std::vector<std::string> candidates{programFolder + "/ombrelic.conf"};
    const std::string user = UserConfigFolder();
    if (!user.empty())
        candidates.push_back(SettingsFileIn(user));
    // With the fallback value of OMBRELIC_CONFIG_FROM_PROGRAM, a program in /opt/app/bin adds
    // /opt/app/etc/xdg; the ".." is folded in the text alone, without following links.
    std::vector<std::string> system = SystemConfigFolders();
    // The prefix the program runs from, then the one it was built for.
    if (!programFolder.empty() && programFolder.front() == '/')
        system.push_back((std::filesystem::path(programFolder) / OMBRELIC_CONFIG_FROM_PROGRAM)
                             .lexically_normal());
    system.push_back(OMBRELIC_SYSTEM_CONFIG_DIR);
    for (const std::string& folder : system) {
        const std::string candidate = SettingsFileIn(folder);
        // A folder may come up twice, for instance /etc/xdg from the XDG default and from the
        // build; the first occurrence keeps its higher rank.
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
    }
    return candidates;
}

std::string DeploymentSettingsPath(const std::string& programFolder)
{
    const std::string named = Environment("OMBRELIC_CONFIG");
    if (!named.empty())
        return named;
    const std::vector<std::string> candidates = DeploymentSettingsCandidates(programFolder);
    for (const std::string& candidate : candidates) {
        std::error_code error;
        // With the error code, a path that cannot be examined counts as absent instead of
        // throwing, and a directory of that name is passed over.
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    // front() is valid because the candidate beside the program is always in the list.
    return candidates.front();
}

std::string DeploymentSettingsPath()
{
    return DeploymentSettingsPath(ProgramFolder());
}

} // namespace Ombrelic
