// The program's reading of a decoder helper's answer, as a lying or broken helper could send it:
// one packet of any size, with no descriptor, one or two, a memory file sealed or not, holding
// any bytes, to a request for a whole picture, for a preview, for a copy without metadata (or a
// decoded one) or for the facts of a listed file. The program must refuse what does
// not fit and never read or write out of bounds; what it accepts must match the answer exactly,
// and a preview must stay within the preview bound.
//
// Input: flags, packet length (2 bytes), the packet, a growth of the memory file beyond its
// bytes (2 bytes, in 16-byte steps: room for larger bitmaps than the input), the file's bytes.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <FreeImage.h>

#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"
#include "decoder/RebuildBitmap.h"
#include "imageio/MetadataKinds.h"
#include "model/LoadImageFile.h"
#include "support/FuzzInput.h"

using Ombrelic::UniqueFd;
namespace Protocol = Ombrelic::DecoderProtocol;

namespace
{

enum Flags : std::uint8_t {
    kAttachFile = 1,
    kSealShrink = 2,
    kAttachPipe = 4,  // a descriptor of another kind than a memory file
    kAttachTwice = 8, // two descriptors with one packet
    kPreview = 16,    // the answer to a preview request
    kCopy = 32,       // the answer to a request for a copy without metadata
    kFacts = 64,      // the answer to a request for the mark and the rows only
    kReencode = 128,  // with kCopy: the answer to a request for a decoded copy
};

UniqueFd MemoryFile(const std::string& bytes, std::uint64_t growth, bool seal)
{
    UniqueFd file(memfd_create("answer", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!file)
        return file;
    if (write(file.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ftruncate(file.get(), static_cast<off_t>(bytes.size() + growth)) != 0)
        return {};
    if (seal)
        fcntl(file.get(), F_ADD_SEALS, F_SEAL_SHRINK);
    return file;
}

// Sends like the helper's side would, but with as many descriptors as asked.
void SendRaw(int socket, const std::string& packet, const int* fds, std::size_t count)
{
    iovec part{const_cast<char*>(packet.data()), packet.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    if (count > 0) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(count * sizeof(int));
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(count * sizeof(int));
        std::memcpy(CMSG_DATA(header), fds, count * sizeof(int));
    }
    sendmsg(socket, &message, MSG_NOSIGNAL);
}

// What the program built must be the answer's bitmap, with the answer's bytes in it.
void CheckRebuilt(const Protocol::Answer& answer, const Ombrelic::DecodedImage& image,
                  const std::string& bytes)
{
    FIBITMAP* bitmap = image.bitmap.get();
    FUZZ_CHECK(bitmap != nullptr);
    FUZZ_CHECK(FreeImage_GetWidth(bitmap) == answer.width);
    FUZZ_CHECK(FreeImage_GetHeight(bitmap) == answer.height);
    FUZZ_CHECK(FreeImage_GetBPP(bitmap) == answer.bpp);
    FUZZ_CHECK(FreeImage_GetPitch(bitmap) == answer.pitch);
    FUZZ_CHECK(image.exifRows.size() == answer.rowCount);
    const Protocol::AnswerLayout layout = Protocol::LayoutOf(answer);
    // The pixels the memory file held within the input's bytes; beyond them it reads as zeros.
    const std::uint64_t shown = std::min<std::uint64_t>(layout.bitsSize, bytes.size());
    FUZZ_CHECK(std::memcmp(FreeImage_GetBits(bitmap), bytes.data(), shown) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OmbrelicFuzz::FuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const std::string packet = input.Text(input.Short());
    const std::uint64_t growth = std::uint64_t{input.Short()} * 16;
    const std::string bytes = input.Rest();

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return 0;
    const UniqueFd program(ends[0]);
    UniqueFd helper(ends[1]);

    UniqueFd attached;
    if ((flags & kAttachPipe) != 0) {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return 0;
        attached.reset(pipeEnds[0]);
        close(pipeEnds[1]);
    } else if ((flags & kAttachFile) != 0) {
        attached = MemoryFile(bytes, growth, (flags & kSealShrink) != 0);
    }
    const int fds[2] = {attached.get(), attached.get()};
    SendRaw(helper.get(), packet, fds, !attached ? 0 : (flags & kAttachTwice) != 0 ? 2 : 1);
    helper.reset();

    Protocol::Answer answer;
    UniqueFd received;
    const Ombrelic::ReceiveResult result = Ombrelic::ReceivePacket(
        program.get(), &answer, sizeof answer, received, std::chrono::milliseconds(1000));
    if (result != Ombrelic::ReceiveResult::Received) {
        FUZZ_CHECK(!received);
        return 0;
    }
    FUZZ_CHECK(packet.size() == sizeof answer);
    FUZZ_CHECK((flags & kAttachTwice) == 0 || !attached);
    if (!received)
        return 0;
    if ((flags & kFacts) != 0) {
        const std::optional<Ombrelic::PictureFacts> facts =
            Ombrelic::RebuildFacts(answer, received.get());
        if (facts) {
            FUZZ_CHECK((flags & (kAttachPipe | kSealShrink)) == kSealShrink);
            FUZZ_CHECK(facts->exifRows.size() == answer.rowCount);
            FUZZ_CHECK(facts->bMetaTag == static_cast<std::int32_t>(answer.bMetaTag));
        }
        return 0;
    }
    if ((flags & kCopy) != 0) {
        // A copy taken must be the answer's: its rows, and its bytes from the memory file.
        const bool reencode = (flags & kReencode) != 0;
        std::optional<Ombrelic::FileCopy> copy;
        if (reencode) {
            // A decoded copy's answer may also be a large picture's pixels.
            std::optional<Ombrelic::ReencodeAnswer> answered =
                Ombrelic::RebuildReencodeAnswer(answer, received.get());
            if (answered && answered->picture) {
                FUZZ_CHECK(!answered->copy && answered->picture->bMetaTag == 1);
                FUZZ_CHECK(std::uint64_t{FreeImage_GetPitch(answered->picture->bitmap.get())} *
                               FreeImage_GetHeight(answered->picture->bitmap.get()) >
                           Protocol::kLargestPictureEncodedInHelper);
            } else if (answered) {
                copy = std::move(answered->copy);
                FUZZ_CHECK(copy.has_value());
            }
        } else {
            copy = Ombrelic::RebuildFileCopy(answer, received.get(),
                                             Protocol::Task::CopyWithoutMetadata);
        }
        if (copy) {
            // A decoded copy is never lossless; only it may leave a marked picture without one.
            FUZZ_CHECK(!reencode || !copy->bLossless);
            FUZZ_CHECK(reencode || (copy->bMetaTag != 0) == !copy->bytes.empty());
            FUZZ_CHECK(copy->bMetaTag != 0 || copy->bytes.empty());
            FUZZ_CHECK((flags & (kAttachPipe | kSealShrink)) == kSealShrink);
            FUZZ_CHECK(copy->exifRows.size() == answer.rowCount);
            FUZZ_CHECK(copy->bytes.size() == answer.copySize);
            FUZZ_CHECK(copy->droppedKinds == answer.droppedKinds &&
                       (copy->droppedKinds & ~Ombrelic::MetadataKind::kAll) == 0);
            FUZZ_CHECK(std::uint64_t{answer.rowsSize} + answer.copySize <= bytes.size() + growth);
            const std::uint64_t shown = std::min<std::uint64_t>(
                copy->bytes.size(),
                bytes.size() > answer.rowsSize ? bytes.size() - answer.rowsSize : 0);
            FUZZ_CHECK(shown == 0 ||
                       std::memcmp(copy->bytes.data(), bytes.data() + answer.rowsSize, shown) == 0);
        }
        return 0;
    }
    const bool preview = (flags & kPreview) != 0;
    const std::optional<Ombrelic::DecodedImage> image =
        Ombrelic::RebuildDecodedImage(answer, received.get(), preview);
    if (image) {
        FUZZ_CHECK((flags & (kAttachPipe | kSealShrink)) == kSealShrink);
        FUZZ_CHECK(!preview ||
                   std::uint64_t{answer.width} * answer.height <= Ombrelic::kMaxPreviewPixels);
        CheckRebuilt(answer, *image, bytes);
    }
    return 0;
}
