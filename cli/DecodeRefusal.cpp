/*
 * Finds a readable reason after a decode has failed, by running checks in a fixed order and
 * returning at the first that applies. Checks on the path come first, then the decoder's own
 * cause, then those that read the file's contents. The final reason holds only because the earlier
 * ones have been ruled out, so the order matters.
 */
#include "cli/DecodeRefusal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "imageio/ByteSource.h"
#include "imageio/PictureHeader.h"
#include "imageio/StrippedFile.h"
#include "model/LoadImageFile.h"
#include "model/ReadBuffer.h"
#include "platform/UniqueFd.h"

namespace Ombrelic::Cli
{

// Stops the build if the bound changes while the text below still says 500.
static_assert(kMaxJpegScans == 500, "the reason names the bound");
const char* const kTooManyScansReason = "a JPEG of more than 500 scans (a decoding bomb)";

namespace
{

// Whether the open file is a JPEG with more scans than the decoder takes.
bool HasTooManyScans(int fd, off_t size)
{
    ReadBuffer buffer;
    FileWindow source(fd, static_cast<std::size_t>(size), buffer);
    // A window that is not usable counts as no finding, and the later checks supply the reason.
    return source.Ok() && CountJpegScans(source) > kMaxJpegScans;
}

// The start of a file that holds a JPEG's segments before its first scan, or a PNG's IHDR.
constexpr std::size_t kHeaderBytes = std::size_t{4} << 20;

// Reads up to kHeaderBytes from offset 0. pread leaves the descriptor's own position alone, and a
// short read simply continues from where it stopped.
std::string ReadStart(int fd)
{
    std::string bytes(kHeaderBytes, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        // A signal interrupted the read before any data arrived, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a read error: what has been read so far is kept, possibly nothing.
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace

std::string DecodeRefusalReason(const std::string& path, const std::string& decoderCause)
{
    struct stat info {
    };
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? "no such file"
                               : std::string("cannot be read: ") + std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? "is a folder, not a file" : "not a regular file";
    // O_NONBLOCK: a file swapped for a pipe meanwhile must not block the check.
    const UniqueFd probe(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!probe)
        return std::string("cannot be opened for reading: ") + std::strerror(errno);
    if (info.st_size == 0)
        return "empty file";
    if (!decoderCause.empty())
        return decoderCause;
    if (static_cast<std::uint64_t>(info.st_size) > kMaxImageBytes)
        return "larger than the decode bound (" + std::to_string(info.st_size) +
               " bytes, at most " + std::to_string(kMaxImageBytes) + ")";
    struct stat opened {
    };
    // The path may have come to name something else between stat and open, so the type is checked
    // again on the descriptor that is read.
    if (fstat(probe.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return "not a regular file";
    // Comes before the header check, since such a JPEG can have a sound header and would otherwise
    // be reported as damaged.
    if (HasTooManyScans(probe.get(), info.st_size))
        return kTooManyScansReason;
    const std::string start = ReadStart(probe.get());
    // FF D8 opens every JPEG; any other start is tried as a PNG.
    const std::optional<PictureHeader> header =
        start.starts_with("\xFF\xD8") ? ReadJpegHeader(start) : ReadPngHeader(start);
    if (!header)
        return "not a JPEG or PNG picture, or damaged";
    // A depth of 0 is counted as 1 bit, so the size test never works with a zero depth.
    if (!FitsDecodeBound(header->width, header->height, std::max(header->bitsPerPixel, 1u)))
        return "larger than the decode bound (" + std::to_string(header->width) + " x " +
               std::to_string(header->height) + " pixels)";
    return "damaged: its header reads, but its picture data does not decode";
}

} // namespace Ombrelic::Cli
