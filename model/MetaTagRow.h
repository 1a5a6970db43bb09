#pragma once

#include <string>

namespace Ombrelic
{

// One row of the tag list: the tag's key and its value as FreeImage formats it.
struct MetaTagRow {
    std::string strKey;
    std::string strValue;

    bool operator==(const MetaTagRow&) const = default;
};

} // namespace Ombrelic
