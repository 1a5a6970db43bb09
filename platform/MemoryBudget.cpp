/*
 * Limits how many bytes concurrent work holds at once, and separately estimates how much memory
 * the process can use. Take blocks until a request fits and returns a ticket; releasing or
 * destroying that ticket goes through GiveBack, which lowers the shared counters under the mutex
 * and wakes the waiters. Tickets keep a plain pointer to their budget, so the budget must outlive
 * them.
 */
#include "platform/MemoryBudget.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace Ombrelic
{

MemoryBudget::MemoryBudget(std::uint64_t total) : m_total(total) {}

MemoryBudget::Ticket::Ticket(Ticket&& other) noexcept
    : m_budget(other.m_budget), m_bytes(other.m_bytes)
{
    // A null budget marks a ticket as empty, so the moved-from one cannot give the same bytes back
    // twice.
    other.m_budget = nullptr;
}

MemoryBudget::Ticket& MemoryBudget::Ticket::operator=(Ticket&& other) noexcept
{
    if (this != &other) {
        Release();
        m_budget = other.m_budget;
        m_bytes = other.m_bytes;
        other.m_budget = nullptr;
    }
    return *this;
}

void MemoryBudget::Ticket::Release()
{
    if (m_budget != nullptr)
        m_budget->GiveBack(m_bytes);
    m_budget = nullptr;
}

MemoryBudget::Ticket MemoryBudget::Take(std::uint64_t bytes)
{
    std::unique_lock lock(m_mutex);
    // With a total of 100 and 60 out, a request for 50 waits (110) while one for 40 passes; with
    // no ticket out, even 150 is granted.
    m_returned.wait(lock, [&] { return m_nOut == 0 || m_out + bytes <= m_total; });
    m_out += bytes;
    ++m_nOut;
    return Ticket(this, bytes);
}

void MemoryBudget::GiveBack(std::uint64_t bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_out -= bytes;
        --m_nOut;
    }
    // Wakes every waiter, since requests differ in size: a single one woken might still not fit
    // while another would.
    m_returned.notify_all();
}

namespace
{

// A number from the first line of a file ("max" and unreadable files give nothing).
std::optional<std::uint64_t> NumberIn(const char* path)
{
    std::ifstream file(path);
    std::uint64_t value = 0;
    if (file >> value)
        return value;
    return std::nullopt;
}

// MemAvailable of /proc/meminfo, in bytes.
std::optional<std::uint64_t> SystemAvailable()
{
    std::ifstream file("/proc/meminfo");
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kilobytes = 0;
        if (fields >> name >> kilobytes && name == "MemAvailable:")
            return kilobytes * 1024;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint64_t> AvailableMemory()
{
    std::optional<std::uint64_t> available = SystemAvailable();
    if (!available) {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            available = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    }
    // The limit of the process's own control group (cgroup v2, as containers and systemd units
    // set it): its path is the "0::" line of /proc/self/cgroup.
    std::ifstream groups("/proc/self/cgroup");
    std::string line, group;
    while (std::getline(groups, line)) {
        if (line.rfind("0::", 0) == 0)
            group = "/sys/fs/cgroup" + line.substr(3);
    }
    const std::optional<std::uint64_t> limit =
        group.empty() ? std::nullopt : NumberIn((group + "/memory.max").c_str());
    const std::optional<std::uint64_t> used =
        group.empty() ? std::nullopt : NumberIn((group + "/memory.current").c_str());
    if (limit && used) {
        // Usage can exceed the limit, and the unsigned subtraction would then wrap to a huge
        // value, so nothing is left instead.
        const std::uint64_t left = *limit > *used ? *limit - *used : 0;
        available = available ? std::min(*available, left) : left;
    }
    return available;
}

} // namespace Ombrelic
