#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace Ombrelic
{

// Room for the bytes of one preview: 102,400 bytes at first, which holds a usual preview,
// growing as needed up to 20 MB. A preview larger than that is refused.
class PreviewBuffer
{
  public:
    static constexpr std::size_t kInitialBytes = 102400;
    static constexpr std::size_t kMaxBytes = 20 * 1024 * 1024;

    PreviewBuffer() { m_bytes.reserve(kInitialBytes); }

    // Appends the bytes; false, keeping what it had, when they would take it past kMaxBytes.
    bool Append(std::string_view bytes);

    std::string_view Bytes() const { return {m_bytes.data(), m_bytes.size()}; }
    std::size_t Capacity() const { return m_bytes.capacity(); }

  private:
    std::vector<char> m_bytes; // a vector grows to exactly what is reserved
};

} // namespace Ombrelic
