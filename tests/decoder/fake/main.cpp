// A stand-in for the decoder helper that says it is ready and answers every request with a
// 4 x 4 picture, told right or wrong as its own file name says: honest, lying-pitch,
// lying-palette, lying-size, unsealed, silent (never answers), spins-after-answer (answers
// honestly, then uses the processor without end and reads nothing more).

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include <FreeImage.h>

#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"

namespace Protocol = Ombrelic::DecoderProtocol;

int main(int, char* argv[])
{
    const std::string path = argv[0];
    const std::string mode = path.substr(path.rfind('/') + 1);
    // Like the real helper, it ends with the thread that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    const Protocol::Ready ready;
    if (!Ombrelic::SendPacket(3, &ready, sizeof ready, -1))
        return 0;
    for (;;) {
        Protocol::Request request;
        Ombrelic::UniqueFd input;
        if (Ombrelic::ReceivePacket(3, &request, sizeof request, input,
                                    std::chrono::milliseconds(-1)) !=
            Ombrelic::ReceiveResult::Received)
            return 0;
        if (mode == "silent")
            pause();
        Protocol::Answer answer;
        answer.status = Protocol::Status::Decoded;
        answer.imageType = FIT_BITMAP;
        answer.width = 4;
        answer.height = 4;
        answer.bpp = 24;
        answer.pitch = 12;
        if (mode == "lying-pitch")
            answer.pitch = 8;
        if (mode == "lying-palette") {
            answer.bpp = 8;
            answer.pitch = 4;
            answer.paletteCount = 16;
        }
        std::string data(std::size_t{answer.pitch} * answer.height + answer.paletteCount * 4,
                         '\x7F');
        if (mode == "lying-size")
            answer.height = 1000;
        Ombrelic::UniqueFd file(memfd_create("fake", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        if (write(file.get(), data.data(), data.size()) != static_cast<ssize_t>(data.size()))
            return 1;
        if (mode != "unsealed")
            fcntl(file.get(), F_ADD_SEALS, F_SEAL_SHRINK);
        if (!Ombrelic::SendPacket(3, &answer, sizeof answer, file.get()))
            return 0;
        std::atomic<unsigned> spin{0};
        while (mode == "spins-after-answer")
            spin.fetch_add(1, std::memory_order_relaxed);
    }
}
