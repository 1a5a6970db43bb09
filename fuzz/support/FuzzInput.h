#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace OmbrelicFuzz
{

// Takes a fuzz input apart from its front: small numbers that steer the target, then texts.
// Past the end every number reads as 0 and every text as empty, so any input is usable.
class FuzzInput
{
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size)
    {
    }

    std::uint8_t Byte()
    {
        if (m_rest.empty())
            return 0;
        const auto value = static_cast<std::uint8_t>(m_rest.front());
        m_rest.remove_prefix(1);
        return value;
    }

    // Two bytes, low first.
    std::uint16_t Short()
    {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }

    // At most `length` bytes.
    std::string Text(std::size_t length)
    {
        const std::string_view taken = m_rest.substr(0, length);
        m_rest.remove_prefix(taken.size());
        return std::string(taken);
    }

    // A text up to the next zero byte, which is dropped.
    std::string UpToZero()
    {
        const std::size_t zero = m_rest.find('\0');
        const std::string text(m_rest.substr(0, zero));
        m_rest.remove_prefix(zero == std::string_view::npos ? m_rest.size() : zero + 1);
        return text;
    }

    std::string Rest()
    {
        const std::string text(m_rest);
        m_rest = {};
        return text;
    }

  private:
    std::string_view m_rest;
};

} // namespace OmbrelicFuzz

// Stops the target on a broken promise of the code under test, in every build (unlike assert).
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
