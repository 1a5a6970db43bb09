#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Ombrelic
{

// A folder of cached bytes, one file an entry, for answers that may be kept for a while (search
// answers, previews). An entry is found by its key: the file is named after a hash of the key
// and holds the key itself, the time it was stored and the bytes, so two keys of one hash never
// answer for each other. Keys must not hold secrets: they are written into the files.
//
// Entries older than maxAge are misses (and are removed). With a byte bound the folder holds at
// most that many bytes of entries; storing one removes the entries used longest ago first (a hit
// counts as a use). Entries are written under a temporary name and renamed, readable by the
// user alone, in a folder made readable by the user alone; a file that is not an entry, is cut
// short or cannot be read is a miss, never an error, and a look-up never waits on what sits at
// an entry's path (a FIFO, a device): only regular files are read. An entry of ours that does
// not parse is removed. Failing to store is silent: the caller only loses the saving. One object
// serves several threads; several processes may share the folder.
class FileCache
{
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Limits {
        std::chrono::seconds maxAge;
        std::uint64_t maxBytes = 0; // all entries together; 0: no bound
    };

    // An empty folder caches nothing. The clock is the system clock unless one is given.
    FileCache(std::string folder, Limits limits, Clock clock = {});

    // Whether the caller can use an entry's bytes (an answer that still parses, say).
    using Usable = std::function<bool(std::string_view bytes)>;

    // The bytes kept under the key; a miss when there are none, when they are too old, or when
    // `usable` is given and refuses them (such an entry is removed).
    std::optional<std::string> Get(const std::string& key, const Usable& usable = {}) const;
    // False when the entry was not stored (no folder, a key with a line break, an entry larger
    // than the bound, a failed write).
    bool Put(const std::string& key, std::string_view bytes);

    // The file name of a key's entry in the folder.
    static std::string EntryName(const std::string& key);
    const std::string& Folder() const { return m_folder; }

  private:
    void Evict(const std::string& kept);

    std::string m_folder;
    Limits m_limits;
    Clock m_clock;
    std::mutex m_evictMutex;
};

} // namespace Ombrelic
