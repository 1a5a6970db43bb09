/*
 * Builds numbered names and tries them in rising order until the caller's test lets one through.
 */
#include "imageio/FreeCopyName.h"

#include "imageio/CFileNameParts.h"

namespace Ombrelic
{

std::string NumberedCopyName(const std::string& name, int n)
{
    const CFileNameParts parts(name);
    return parts.Folder() + parts.Title() + "(" + std::to_string(n) + ")" + parts.Extension();
}

std::string FreeCopyName(const std::string& candidate,
                         const std::function<bool(const std::string&)>& taken)
{
    if (!taken(candidate))
        return candidate;
    // There is no upper limit: taken must return false at some point. Each name starts from the
    // candidate, so "trip(2).jpg" is followed by "trip(3).jpg".
    for (int n = 2;; ++n) {
        std::string name = NumberedCopyName(candidate, n);
        if (!taken(name))
            return name;
    }
}

} // namespace Ombrelic
