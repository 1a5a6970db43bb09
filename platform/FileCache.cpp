#include "platform/FileCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/TemporaryOutputFile.h"
#include "platform/UniqueFd.h"

namespace Ombrelic
{

namespace
{

// Get compares this first line exactly, so changing it turns all existing entries into misses.
constexpr std::string_view kMagic = "ombrelic-cache 1\n";
// Larger files are not entries of ours; they are not read into memory.
constexpr std::uint64_t kMaxEntryBytes = 64ull * 1024 * 1024;
// An entry stamped this far in the future was stored under another clock: it is not trusted.
constexpr std::chrono::minutes kClockSlack{5};
constexpr std::size_t kNameLength = 16;

bool IsEntryName(const std::string& name)
{
    return name.size() == kNameLength && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<std::string> ReadWhole(int fd)
{
    struct stat info {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kMaxEntryBytes)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt; // cut short while it was read
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

// Removes the entry at the path when it is still the file that was read: another process may
// have stored a good entry there meanwhile.
void RemoveIfSameFile(const std::string& path, int fd)
{
    struct stat opened {
    };
    struct stat current {
    };
    if (fstat(fd, &opened) == 0 && lstat(path.c_str(), &current) == 0 &&
        opened.st_dev == current.st_dev && opened.st_ino == current.st_ino)
        unlink(path.c_str());
}

// Makes each missing folder of the path readable by the user alone; folders that exist keep
// their permissions.
bool MakeUserFolder(const std::string& folder)
{
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : std::filesystem::path(folder)) {
        prefix /= part;
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info {
    };
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

FileCache::FileCache(std::string folder, Limits limits, Clock clock)
    : m_folder(std::move(folder)), m_limits(limits), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return std::chrono::system_clock::now(); };
}

std::string FileCache::EntryName(const std::string& key)
{
    // FNV-1a: a name, not a proof; the entry itself holds the key.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
        // The cast keeps bytes above 127 from being sign-extended, so names do not depend on
        // whether char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char name[kNameLength + 1];
    // Zero padding keeps small hashes at the 16 digits IsEntryName requires.
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

std::optional<std::string> FileCache::Get(const std::string& key, const Usable& usable) const
{
    if (m_folder.empty() || key.find('\n') != std::string::npos)
        return std::nullopt;
    const std::string path = m_folder + "/" + EntryName(key);
    // Not blocking: a FIFO or a device in the entry's place must not hold the caller; only a
    // regular file is read (ReadWhole).
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file)
        return std::nullopt;
    std::optional<std::string> bytes = ReadWhole(file.get());
    if (!bytes)
        return std::nullopt;
    const auto drop = [&] {
        RemoveIfSameFile(path, file.get());
        return std::nullopt;
    };

    // magic, key line, time line, then the bytes.
    const std::string_view text(*bytes);
    if (!text.starts_with(kMagic))
        return drop();
    std::size_t at = kMagic.size();
    const std::size_t keyEnd = text.find('\n', at);
    if (keyEnd == std::string_view::npos)
        return drop();
    // Another key of the same hash: its entry, not a broken one.
    if (text.substr(at, keyEnd - at) != key)
        return std::nullopt;
    at = keyEnd + 1;
    const std::size_t timeEnd = text.find('\n', at);
    if (timeEnd == std::string_view::npos)
        return drop();
    std::int64_t stamp = 0;
    const auto [last, error] = std::from_chars(text.data() + at, text.data() + timeEnd, stamp);
    if (error != std::errc() || last != text.data() + timeEnd)
        return drop();

    const auto stored = std::chrono::system_clock::time_point(std::chrono::seconds(stamp));
    const auto now = m_clock();
    if (now - stored >= m_limits.maxAge || stored - now > kClockSlack)
        return drop();
    if (usable && !usable(text.substr(timeEnd + 1)))
        return drop();
    // A hit is a use: the entry becomes the newest for the byte bound.
    if (m_limits.maxBytes > 0)
        futimens(file.get(), nullptr);
    return bytes->substr(timeEnd + 1);
}

bool FileCache::Put(const std::string& key, std::string_view bytes)
{
    if (m_folder.empty() || key.find('\n') != std::string::npos)
        return false;
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(m_clock().time_since_epoch()).count();
    std::string entry(kMagic);
    entry += key + "\n" + std::to_string(stamp) + "\n";
    entry += bytes;
    if ((m_limits.maxBytes > 0 && entry.size() > m_limits.maxBytes) ||
        entry.size() > kMaxEntryBytes)
        return false;
    if (!MakeUserFolder(m_folder))
        return false;
    TemporaryOutputFile file(m_folder, 0600);
    const std::string name = EntryName(key);
    if (!file.Write(entry) || !file.Commit(m_folder + "/" + name, TemporaryOutputFile::Flush::No))
        return false;
    if (m_limits.maxBytes > 0)
        Evict(name);
    return true;
}

void FileCache::Evict(const std::string& kept)
{
    struct Entry {
        std::filesystem::path path;
        std::uint64_t bytes;
        std::filesystem::file_time_type used;
    };
    // Keeps threads sharing this object from scanning together and each removing entries for the
    // same excess.
    const std::lock_guard lock(m_evictMutex);
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(m_folder, error)) {
        const std::string name = item.path().filename().string();
        std::error_code itemError;
        if (!IsEntryName(name) || !item.is_regular_file(itemError))
            continue;
        const std::uint64_t bytes = item.file_size(itemError);
        const auto used = item.last_write_time(itemError);
        if (itemError)
            continue; // removed meanwhile by another process
        total += bytes;
        // The entry just stored counts in the total but is never a candidate, so Put does not
        // remove what it has just written.
        if (name != kept)
            entries.push_back({item.path(), bytes, used});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& entry : entries) {
        // With a bound of 100, a kept entry of 40 and others of 50 (oldest) and 30, the total is
        // 120; removing the 50 leaves 70 and the loop ends.
        if (total <= m_limits.maxBytes)
            break;
        std::filesystem::remove(entry.path, error);
        total -= entry.bytes;
    }
}

} // namespace Ombrelic
