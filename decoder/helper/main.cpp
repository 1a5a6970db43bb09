// ombrelic-decoder: decodes the pictures Ombrelic opens, one at a time, in a process of its own
// that holds no rights. It finds its socket on descriptor 3, enters its sandbox before it reads
// any outside byte, and answers requests until the program closes the socket.
//
// `ombrelic-decoder --check-sandbox open|socket|exec` enters the sandbox, tries the one thing
// named and exits with 0 when it was refused, 1 when it was not.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <malloc.h>
#include <string_view>

#include <FreeImage.h>

#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"
#include "decoder/HelperAnswer.h"
#include "decoder/SandboxPolicy.h"

// GCC names an AddressSanitizer build with a macro, clang with a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBRELIC_HELPER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(OMBRELIC_HELPER_ASAN)
// The leak checker stops the world with ptrace, which the sandbox refuses.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

#if defined(__SANITIZE_THREAD__)
// The helper starts without the program's environment: a report ends it at once, so the program
// sees it die rather than a clean answer.
extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1";
}
#endif

namespace
{

constexpr int kSocket = 3;
constexpr unsigned kCpuSecondsPerPicture = 60;
constexpr int kKeptHeap = 1 << 30;

void IgnoreMessage(FREE_IMAGE_FORMAT, const char*) {}

int CheckSandbox(std::string_view what)
{
    if (!Ombrelic::EnterSandbox())
        return 2;
    bool done = false;
    if (what == "open") {
        const int fd = open("/etc/hostname", O_RDONLY);
        done = fd >= 0;
    } else if (what == "socket") {
        done = socket(AF_INET, SOCK_STREAM, 0) >= 0;
    } else if (what == "exec") {
        char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
        char* envp[] = {nullptr};
        execve("/bin/true", argv, envp);
        done = false; // execve only returns when refused
    } else {
        return 2;
    }
    return done ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--check-sandbox") == 0)
        _exit(CheckSandbox(argv[2])); // no exit handlers: they may need what the sandbox refuses

    // No parent-death signal: it fires when the spawning thread ends, and any of the program's
    // threads may start the helper. When the program goes, its end of the socket closes and the
    // helper ends after the picture at hand.
    // Nothing the program left open, apart from the socket, stays reachable.
    closefrom(kSocket + 1);
    FreeImage_SetOutputMessage(IgnoreMessage);
    // The pixels of one picture after another take the same memory: kept in the heap rather
    // than mapped and unmapped for each picture, they are not faulted in afresh every time. The
    // address-space limit still bounds the heap.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, kKeptHeap);

    if (!Ombrelic::EnterSandbox())
        return 1;

    Ombrelic::SharedAnswerFile answers[Ombrelic::DecoderProtocol::kAnswerSlots];
    for (;;) {
        Ombrelic::DecoderProtocol::Request request;
        Ombrelic::UniqueFd input;
        const Ombrelic::ReceiveResult received = Ombrelic::ReceivePacket(
            kSocket, &request, sizeof request, input, std::chrono::milliseconds(-1));
        if (received == Ombrelic::ReceiveResult::Closed)
            return 0;
        if (received != Ombrelic::ReceiveResult::Received ||
            request.magic != Ombrelic::DecoderProtocol::kMagic ||
            request.version != Ombrelic::DecoderProtocol::kVersion ||
            request.slot >= Ombrelic::DecoderProtocol::kAnswerSlots || !input)
            return 1;
        Ombrelic::ArmCpuLimit(kCpuSecondsPerPicture);
        if (!Ombrelic::AnswerDecodeRequest(kSocket, input.get(), answers[request.slot]))
            return 0;
    }
}
