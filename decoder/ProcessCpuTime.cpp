#include "decoder/ProcessCpuTime.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace Ombrelic
{

std::optional<std::chrono::milliseconds> ProcessCpuTime(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    // The program's name, second, is in parentheses and may hold spaces or parentheses itself:
    // the fields are counted from the last closing one. The times are the 14th and 15th.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    unsigned long long user = 0;
    unsigned long long system = 0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!(fields >> user >> system) || ticksPerSecond <= 0)
        return std::nullopt;
    return std::chrono::milliseconds((user + system) * 1000 /
                                     static_cast<unsigned long long>(ticksPerSecond));
}

} // namespace Ombrelic
