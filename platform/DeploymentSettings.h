#pragma once

#include <string>

namespace Ombrelic {

// Settings of one deployment, read from ombrelic.conf: where the services are and the key the
// search service expects. Values that the file leaves out keep the defaults below.
struct DeploymentSettings {
    std::string searchHost = "pixabay.com";
    std::string apiKey;
    std::string updateUrl;      // empty: no update request at all
    std::string updater = "Update";
    std::string caFile;         // extra CA certificate trusted besides the system store
    long timeoutSeconds = 10;   // connect and overall time-out of every HTTP exchange
};

// Parses "key=value" lines; '#' starts a comment; blanks around keys and values are dropped.
// Unknown keys and malformed lines are ignored so that an older program reads a newer file.
DeploymentSettings ParseDeploymentSettings(const std::string& text);

// Reads the file; a missing or unreadable file gives the defaults.
DeploymentSettings LoadDeploymentSettings(const std::string& path);

// The file in use: $OMBRELIC_CONFIG when set and not empty, else ombrelic.conf beside the program.
std::string DeploymentSettingsPath();

// The folder that holds the running program (no trailing '/').
std::string ProgramFolder();

} // namespace Ombrelic
