/*
 * Places a finished temporary file under a chosen name and, each time that name proves taken, asks
 * the callback for another, up to a fixed number of tries.
 */
#include "imageio/PublishCopy.h"

#include <cerrno>
#include <cstring>

namespace Ombrelic
{

PublishedCopy PublishCopy(TemporaryOutputFile& file, ChosenName chosen,
                          const ChooseCopyName& choose, TemporaryOutputFile::Flush flush)
{
    PublishedCopy result;
    for (int attempt = 0; attempt < kMaxPublishTries; ++attempt) {
        if (!chosen) {
            result.reason = chosen.reason;
            return result;
        }
        result.path = chosen.path;
        const auto replace =
            chosen.bReplace ? TemporaryOutputFile::Replace::Yes : TemporaryOutputFile::Replace::No;
        const int error = file.Place(chosen.path, replace, flush);
        if (error == 0) {
            result.bPlaced = true;
            return result;
        }
        // Only EEXIST without leave to replace earns another name; a full disk, say, ends the loop
        // with the system's text.
        if (error != EEXIST || chosen.bReplace) {
            result.reason = std::strerror(error);
            return result;
        }
        // A refusal here is reported by the next round's check, with result.path still the last
        // name tried.
        chosen = choose();
    }
    result.reason = "every name tried was taken by another writer first";
    return result;
}

} // namespace Ombrelic
