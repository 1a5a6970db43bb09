#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace Ombrelic
{

// Memory that pieces of work running side by side may take at once, handed out in tickets: Take
// waits while the tickets out and the one asked for would pass the total. A ticket is given at
// once when none is out, so a piece larger than the whole budget still runs, alone. Whoever
// holds a ticket gives it back (its end) before asking for another, so every taker gets its turn.
// Safe to call from several threads.
class MemoryBudget
{
  public:
    explicit MemoryBudget(std::uint64_t total);
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    class Ticket
    {
      public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { Release(); }
        void Release();

      private:
        friend class MemoryBudget;
        Ticket(MemoryBudget* budget, std::uint64_t bytes) : m_budget(budget), m_bytes(bytes) {}
        MemoryBudget* m_budget = nullptr;
        std::uint64_t m_bytes = 0;
    };

    Ticket Take(std::uint64_t bytes);
    std::uint64_t Total() const { return m_total; }

  private:
    void GiveBack(std::uint64_t bytes);

    const std::uint64_t m_total;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::uint64_t m_out = 0;
    unsigned m_nOut = 0;
};

// Memory the system can give this process now without swapping: its available memory
// (MemAvailable), within what the process's control group has left when it sets a limit; else
// the physical memory. Nothing when none of them can be read.
std::optional<std::uint64_t> AvailableMemory();

} // namespace Ombrelic
