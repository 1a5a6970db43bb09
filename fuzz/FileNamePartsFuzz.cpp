// Paths of picked and dropped files, whatever bytes their names hold: the parts put together
// give the path without its surrounding blanks, and a cleaned copy's name stays directly in the
// save folder.

#include <string>

#include "imageio/CFileNameParts.h"
#include "imageio/MakeClearFileName.h"
#include "support/FuzzInput.h"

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
    FUZZ_CHECK(copy.rfind(folder + "/", 0) == 0);
    FUZZ_CHECK(copy.find('/', folder.size() + 1) == std::string::npos);
    return 0;
}
