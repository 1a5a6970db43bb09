#pragma once

#include <string>
#include <vector>

namespace Ombrelic
{

// Settings of one deployment, read from ombrelic.conf: where the services are and the key the
// search service expects. Values that the file leaves out keep the defaults below.
struct DeploymentSettings {
    std::string searchHost = "pixabay.com";
    std::string apiKey;
    std::string updateUrl; // empty: no update request at all
    std::string updater = "Update";
    std::string caFile;       // extra CA certificate trusted besides the system store
    long timeoutSeconds = 10; // connect and overall time-out of every HTTP exchange
    // Where search answers and previews are cached; empty: nothing is cached. Not read from the
    // file: the programs set it to the user's cache folder (UserCacheFolder).
    std::string cacheFolder;
};

// Parses "key=value" lines; '#' starts a comment; blanks around keys and values are dropped.
// Unknown keys and malformed lines are ignored so that an older program reads a newer file.
DeploymentSettings ParseDeploymentSettings(const std::string& text);

// Reads the file; a missing or unreadable file gives the defaults.
DeploymentSettings LoadDeploymentSettings(const std::string& path);

// The files that may hold the settings, most specific first: ombrelic.conf beside the program
// (a build folder or a self-contained deployment), then ombrelic/ombrelic.conf in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), then in each system configuration
// folder ($XDG_CONFIG_DIRS, else /etc/xdg) and last in the one of the installation prefix: first
// the prefix the program runs from (found from its folder), then the one it was built for.
// Relative entries of the XDG variables are ignored, as the XDG rules ask.
std::vector<std::string> DeploymentSettingsCandidates(const std::string& programFolder);

// The file in use: $OMBRELIC_CONFIG when set and not empty (even when it does not exist, since it
// was named on purpose), else the first candidate that exists, else the one beside the program
// (which gives the defaults).
std::string DeploymentSettingsPath(const std::string& programFolder);
std::string DeploymentSettingsPath(); // for the running program

// The folder that holds the running program (no trailing '/').
std::string ProgramFolder();

} // namespace Ombrelic
