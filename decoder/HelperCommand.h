#pragma once

#include <string>
#include <vector>

namespace Ombrelic
{

// The command line that starts the decoder helper `helper` (an absolute path) with `arguments`.
//
// With `bubblewrap` (the path of bwrap; empty for none) the helper runs in new user, mount, PID,
// network, IPC and UTS namespaces, without capabilities, in a session of its own. Its root holds
// only the system's library folders and the helper itself (as /helper/<its file name>), read-only,
// a minimal /dev and the /proc of its own PID namespace: no home, no /tmp, no network but
// loopback. bwrap kills it when the thread that started bwrap ends. Inside, the helper still
// enters its own sandbox.
std::vector<std::string> HelperCommand(const std::string& bubblewrap, const std::string& helper,
                                       const std::vector<std::string>& arguments = {});

// bwrap in a folder of the PATH, or empty when there is none.
std::string FindBubblewrap();

} // namespace Ombrelic
