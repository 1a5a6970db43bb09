/*
 * Builds the argument list that starts the decoder helper, either directly or wrapped in bwrap,
 * and looks for bwrap in the PATH. An empty bwrap path selects the direct form, so the result of
 * FindBubblewrap can be passed on as it is. Nothing is started here: the first word of the list
 * names the program to run.
 */
#include "decoder/HelperCommand.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace Ombrelic
{

namespace
{

// Where the system keeps shared libraries, the dynamic loader among them; on a merged /usr some
// are links to others.
constexpr const char* kLibraryFolders[] = {"/lib",       "/lib32",      "/lib64",
                                           "/libx32",    "/usr/lib",    "/usr/lib32",
                                           "/usr/lib64", "/usr/libx32", "/usr/local/lib"};

void AddLibraryFolders(std::vector<std::string>& command)
{
    std::error_code error;
    for (const char* folder : kLibraryFolders) {
        const std::filesystem::file_status status = std::filesystem::symlink_status(folder, error);
        // symlink_status does not follow links, so a link is made again inside with its target
        // unchanged: /lib pointing to usr/lib becomes "--symlink usr/lib /lib" and leads to the
        // bound /usr/lib. A folder that does not exist matches neither branch and is left out.
        if (std::filesystem::is_symlink(status)) {
            const std::filesystem::path target = std::filesystem::read_symlink(folder, error);
            if (!error)
                command.insert(command.end(), {"--symlink", target.string(), folder});
        } else if (std::filesystem::is_directory(status)) {
            command.insert(command.end(), {"--ro-bind", folder, folder});
        }
    }
}

} // namespace

std::vector<std::string> HelperCommand(const std::string& bubblewrap, const std::string& helper,
                                       const std::vector<std::string>& arguments)
{
    std::vector<std::string> command;
    std::string inside = helper;
    if (!bubblewrap.empty()) {
        inside = "/helper/" + std::filesystem::path(helper).filename().string();
        command = {bubblewrap,
                   "--unshare-user",
                   "--unshare-pid",
                   "--unshare-net",
                   "--unshare-ipc",
                   "--unshare-uts",
                   "--unshare-cgroup-try",
                   "--die-with-parent",
                   "--new-session",
                   "--cap-drop",
                   "ALL"};
        AddLibraryFolders(command);
        // "--" ends bwrap's own options; the words after it are the helper and its arguments.
        command.insert(command.end(), {"--ro-bind", helper, inside, "--dev", "/dev", "--proc",
                                       "/proc", "--chdir", "/", "--"});
    }
    command.push_back(inside);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::string FindBubblewrap()
{
    // Only an unset PATH gets the default; an empty one skips the loop and finds nothing.
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // For "/usr/bin:/bin" the first pass takes "/usr/bin" and leaves "/bin"; the second finds
        // no colon, takes the rest and ends the loop.
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
        if (folder.empty() || folder.front() != '/')
            continue; // a relative folder would depend on where the program was started
        const std::string candidate = std::string(folder) + "/bwrap";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace Ombrelic
