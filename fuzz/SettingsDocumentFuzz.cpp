// The pages' settings documents (env.xml, env_adjust.xml) as a stranger could leave them in the
// settings folder: any bytes are read without harm. And every folder a save can be given (an
// absolute path of any bytes but zero) is read back exactly as it was saved.
//
// Input: the document's bytes; the same bytes after a leading '/' are the saved folder.

#include <string>

#include "model/SettingsDocument.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const Ombrelic::SettingsDocument& document :
         {Ombrelic::SettingsDocument::MetaClear(), Ombrelic::SettingsDocument::Adjust()}) {
        document.ReadSavedFolder(bytes);

        const std::string folder = "/" + bytes.substr(0, bytes.find('\0'));
        const std::optional<std::string> readBack =
            document.ReadSavedFolder(document.DocumentText(folder));
        FUZZ_CHECK(readBack && *readBack == folder);
    }
    return 0;
}
