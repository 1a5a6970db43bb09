/*
 * Cuts the trimmed path after its last '/', then the name at its last dot, so folder, title and
 * extension joined give the trimmed path back.
 */
#include "CFileNameParts.h"

namespace Ombrelic
{

namespace
{

constexpr const char* kBlanks = " \t\n\v\f\r";

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(kBlanks);
    // For an empty or all-blank text, first is npos and substr would throw.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

} // namespace

CFileNameParts::CFileNameParts(const std::string& path)
{
    const std::string text = Trim(path);
    const auto slash = text.rfind('/');
    // In "/photos/trip.jpg" the last slash is at 7, so the name starts at 8.
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    m_strFolder = text.substr(0, nameStart);
    const std::string name = text.substr(nameStart);
    // Only the name is searched, so the dot in "/a.b/trip" starts no extension.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        m_strTitle = name.substr(0, dot);
        m_strExtension = name.substr(dot);
    } else {
        m_strTitle = name;
    }
}

} // namespace Ombrelic
