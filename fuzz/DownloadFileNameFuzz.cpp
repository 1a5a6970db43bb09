// Names of downloads, made of a typed keyword, a hit's id and its address: any of them gives a
// plain file name in the download folder, or a refusal.
//
// Input: the id (4 bytes), the keyword up to a zero byte, then the address.

#include <cstring>
#include <string>

#include "imagedown/DownloadFileName.h"
#include "support/FuzzInput.h"

namespace
{

void CheckFileName(const std::optional<std::string>& fileName)
{
    if (!fileName)
        return;
    FUZZ_CHECK(*fileName != "." && *fileName != "..");
    for (char c : *fileName) {
        const auto byte = static_cast<unsigned char>(c);
        FUZZ_CHECK(c != '/' && byte >= 0x20 && byte != 0x7F);
    }
    const std::string extension = fileName->substr(fileName->size() - 4);
    FUZZ_CHECK(extension == ".jpg" || extension == ".png");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OmbrelicFuzz::FuzzInput input(data, size);
    std::int32_t id = 0;
    const std::string idBytes = input.Text(sizeof id);
    std::memcpy(&id, idBytes.data(), idBytes.size());
    const std::string keyword = input.UpToZero();
    const std::string url = input.Rest();

    CheckFileName(Ombrelic::DownloadFileName(keyword, url));
    for (Ombrelic::DownloadKind kind : {Ombrelic::DownloadKind::Web, Ombrelic::DownloadKind::Full})
        CheckFileName(
            Ombrelic::DownloadFileName(Ombrelic::MakeDownloadName(kind, keyword, id), url));
    return 0;
}
