// Paths of picked and dropped files, whatever bytes their names hold: the parts put together
// give the path without its surrounding blanks, and a cleaned copy's name stays directly in the
// save folder. A copy's name cut to a limit fits it, keeps what the copy adds and the extension,
// and cuts the title only before a byte that starts a character.

#include <algorithm>
#include <string>

#include "imageio/CFileNameParts.h"
#include "imageio/MakeClearFileName.h"
#include "support/FuzzInput.h"

namespace
{

bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path(reinterpret_cast<const char*>(data), size);
    const Ombrelic::CFileNameParts parts(path);
    const std::string whole = parts.Drive() + parts.Folder() + parts.Title() + parts.Extension();
    FUZZ_CHECK(path.find(whole) != std::string::npos);
    FUZZ_CHECK(parts.Drive().empty());
    FUZZ_CHECK(parts.Title().find('/') == std::string::npos);
    FUZZ_CHECK(parts.Extension().empty() || parts.Extension().front() == '.');

    const std::string folder = "/out";
    const std::string copy = Ombrelic::MakeClearFileName(folder, path);
    // Empty only when "_Clear" and the extension leave no room for a character of the title.
    FUZZ_CHECK(!copy.empty() || parts.Extension().size() + 6 + 4 > 255);
    FUZZ_CHECK(copy.empty() || copy.rfind(folder + "/", 0) == 0);
    FUZZ_CHECK(copy.find('/', folder.size() + 1) == std::string::npos);

    // A limit from the input's size, from far too small to the usual 255.
    for (const std::size_t nameMax : {std::size_t{255}, 8 + size % 64}) {
        const Ombrelic::CopyNameParts names = Ombrelic::ClearCopyNameParts(folder, path);
        for (const int n : {1, 2, Ombrelic::kMaxCopyNumber}) {
            const std::string fitted = Ombrelic::CopyNamePath(names, n, nameMax);
            if (fitted.empty())
                continue;
            FUZZ_CHECK(fitted.rfind(names.folder, 0) == 0);
            const std::string name = fitted.substr(names.folder.size());
            FUZZ_CHECK(name.size() <= nameMax);
            const std::string tail =
                names.suffix + (n >= 2 ? "(" + std::to_string(n) + ")" : "") + names.extension;
            FUZZ_CHECK(name.size() >= tail.size());
            FUZZ_CHECK(name.compare(name.size() - tail.size(), tail.size(), tail) == 0);
            const std::string kept = name.substr(0, name.size() - tail.size());
            FUZZ_CHECK(names.title.rfind(kept, 0) == 0);
            // Cut up to three bytes before the limit where that starts a character, else (bytes
            // that are no UTF-8) at the limit.
            const std::size_t limit = std::min(names.title.size(), nameMax - tail.size());
            FUZZ_CHECK(kept.size() <= limit && kept.size() + 3 >= limit);
            if (kept.size() < names.title.size())
                FUZZ_CHECK(!IsContinuation(names.title[kept.size()]) || kept.size() == limit);
        }
    }
    return 0;
}
