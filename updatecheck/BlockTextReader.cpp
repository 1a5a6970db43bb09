/*
 * Gathers pieces of any size into full blocks and appends each one's text, with a short tail
 * waiting for Finish().
 */
#include "updatecheck/BlockTextReader.h"

#include <algorithm>

namespace Ombrelic
{

void BlockTextReader::Feed(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t take = std::min(bytes.size(), kBlockSize - m_block.size());
        m_block.append(bytes.data(), take);
        bytes.remove_prefix(take);
        if (m_block.size() == kBlockSize)
            AppendBlock();
    }
}

void BlockTextReader::Finish()
{
    if (!m_block.empty())
        AppendBlock();
}

void BlockTextReader::AppendBlock()
{
    // Without a zero, find() returns npos and the whole block is appended.
    m_text.append(m_block, 0, m_block.find('\0'));
    m_block.clear();
}

} // namespace Ombrelic
