/*
 * Adds bytes whole or not at all, at least doubling the room when it runs out, up to kMaxBytes.
 */
#include "imagedown/PreviewBuffer.h"

#include <algorithm>

namespace Ombrelic
{

bool PreviewBuffer::Append(std::string_view bytes)
{
    // Written as a subtraction because a sum of the sizes could overflow; m_bytes never exceeds
    // kMaxBytes.
    if (bytes.size() > kMaxBytes - m_bytes.size())
        return false;
    const std::size_t needed = m_bytes.size() + bytes.size();
    if (needed > m_bytes.capacity())
        m_bytes.reserve(std::min(kMaxBytes, std::max(needed, m_bytes.capacity() * 2)));
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return true;
}

} // namespace Ombrelic
