#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Ombrelic
{

// Collects an answer the way form requests always have: the byte stream is cut into reads of
// 4096 bytes and each read is appended to the text up to its first zero byte. The cut applies
// per read, so a zero ends only the rest of its own block. Feed it the pieces as they arrive,
// whatever their sizes, and call Finish() after the last.
class BlockTextReader
{
  public:
    static constexpr std::size_t kBlockSize = 4096;

    explicit BlockTextReader(std::string& text) : m_text(text) {}

    void Feed(std::string_view bytes);
    void Finish(); // the last, shorter block

  private:
    void AppendBlock();

    std::string& m_text;
    std::string m_block;
};

} // namespace Ombrelic
