#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// A decoded picture shared by whoever reads it; it stays loaded while anyone holds it.
using SharedPicture = std::shared_ptr<const FreeImageBitmap>;

// The last few decoded pictures, by path, within a bound in bytes: moving between pictures, or a
// copy made right after the preview, does not decode again. The least recently used picture
// goes first; one larger than the whole bound is not kept. A picture dropped from the cache
// stays loaded for a reader that still holds it. Safe to use from several threads.
class PictureCache
{
  public:
    // Room for three camera photos of 4000 x 3000 at 24 bits.
    static constexpr std::uint64_t kDefaultBytes = std::uint64_t{112} << 20;

    explicit PictureCache(std::uint64_t maxBytes = kDefaultBytes) : m_maxBytes(maxBytes) {}

    // The picture kept for the path, now the most recently used; null when none is.
    SharedPicture Find(const std::string& path);
    // Keeps the picture for the path (replacing one kept before), dropping the least recently
    // used pictures until the bound holds.
    void Keep(const std::string& path, SharedPicture picture);
    // Drops every picture.
    void Clear();

    // Bytes the kept pictures take, as FreeImage counts them.
    std::uint64_t Bytes() const;
    std::size_t Count() const;

  private:
    struct Entry {
        std::string path;
        SharedPicture picture;
        std::uint64_t bytes = 0;
    };

    void DropFor(std::uint64_t incoming);

    const std::uint64_t m_maxBytes;
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // most recently used first
    std::uint64_t m_bytes = 0;
};

} // namespace Ombrelic
