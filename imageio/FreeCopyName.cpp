/*
 * Tries a copy's names in number order until the caller's probe settles on one, shortening the
 * title so that each fits the folder's byte limit. FreeCopyName gets each path from CopyNamePath,
 * which has FitFileName cut the title, and lets the probe decide. Nothing is created or reserved,
 * so a name found free can be gone by the time it is written.
 */
#include "imageio/FreeCopyName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "imageio/CFileNameParts.h"

namespace Ombrelic
{

namespace
{

constexpr std::size_t kDefaultNameMax = 255;

bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

std::string FolderOfParts(const CopyNameParts& parts)
{
    return parts.folder.empty() ? std::string(".") : parts.folder;
}

} // namespace

std::size_t FolderNameMax(const std::string& folder)
{
    // pathconf gives -1 both on failure and where there is no limit; either way the default
    // applies.
    const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : kDefaultNameMax;
}

std::string FitFileName(std::string_view title, std::string_view tail, std::size_t nameMax)
{
    // A tail longer than nameMax has to be refused here, or the subtraction below would wrap
    // round.
    if (tail.size() > nameMax || (title.empty() && tail.empty()))
        return {};
    const std::size_t limit = std::min(title.size(), nameMax - tail.size());
    std::size_t keep = limit;
    // A cut inside a character backs up to the byte that starts it. A UTF-8 character has at
    // most three bytes after its first, so where none starts within them the bytes are no UTF-8
    // (an old code page's) and are cut at the limit.
    if (keep < title.size()) {
        // "한글" is two characters of three bytes. With a limit of 5, title[5] and title[4] are
        // continuation bytes and title[3] starts the second character, so 3 bytes are kept.
        std::size_t start = keep;
        while (start > 0 && limit - start < 3 && IsContinuationByte(title[start]))
            --start;
        if (!IsContinuationByte(title[start]))
            keep = start;
    }
    if (keep == 0 && !title.empty())
        return {};
    std::string name(title.substr(0, keep));
    name.append(tail);
    return name;
}

std::string CopyNamePath(const CopyNameParts& parts, int n, std::size_t nameMax)
{
    // The number belongs to the tail, so a long title shrinks and the number survives: "trip" with
    // "_Clear(2).jpg" (13 bytes) and a limit of 14 gives "t_Clear(2).jpg".
    std::string tail = parts.suffix;
    if (n >= 2)
        tail += "(" + std::to_string(n) + ")";
    tail += parts.extension;
    const std::string name = FitFileName(parts.title, tail, nameMax);
    return name.empty() ? std::string() : parts.folder + name;
}

std::string NumberedCopyName(const std::string& name, int n)
{
    const CFileNameParts parts(name);
    return parts.Folder() + parts.Title() + "(" + std::to_string(n) + ")" + parts.Extension();
}

ChosenName FreeCopyName(const CopyNameParts& parts, std::size_t nameMax,
                        const std::function<NameProbe(const std::string&)>& probe)
{
    ChosenName chosen;
    for (int n = 1; n <= kMaxCopyNumber; ++n) {
        const std::string path = CopyNamePath(parts, n, nameMax);
        // The tail never gets shorter as n grows, so the search stops here instead of trying
        // higher numbers.
        if (path.empty()) {
            chosen.reason = "the name of the copy does not fit the folder " + FolderOfParts(parts) +
                            " (at most " + std::to_string(nameMax) + " bytes)";
            return chosen;
        }
        const NameProbe found = probe(path);
        switch (found.use) {
        case NameProbe::Use::Free:
        case NameProbe::Use::Replace:
            chosen.path = path;
            chosen.bReplace = found.use == NameProbe::Use::Replace;
            return chosen;
        case NameProbe::Use::Taken:
            break;
        case NameProbe::Use::Failed:
            chosen.reason = "no name for the copy: " + path + ": " + std::strerror(found.error);
            return chosen;
        }
    }
    chosen.reason = "no free name for the copy in " + FolderOfParts(parts) + " after " +
                    std::to_string(kMaxCopyNumber) + " tries";
    return chosen;
}

NameProbe ProbeAnyEntry(const std::string& path)
{
    struct stat info {
    };
    // lstat looks at a link itself; stat would answer ENOENT for a dangling one and make its name
    // look free.
    if (lstat(path.c_str(), &info) == 0)
        return {NameProbe::Use::Taken, 0};
    if (errno == ENOENT)
        return {NameProbe::Use::Free, 0};
    return {NameProbe::Use::Failed, errno};
}

} // namespace Ombrelic
