// ombrelic-decoder: decodes the pictures Ombrelic opens, one at a time, in a process of its own
// that holds no rights. It finds its socket on descriptor 3, enters its sandbox before it reads
// any outside byte, says it is ready and answers requests until the program closes the socket.
//
// `ombrelic-decoder --check-sandbox <what> [argument]` tries one escape from the sandbox instead
// (SandboxChecks.h).

#include <unistd.h>

#include <cstring>
#include <malloc.h>

#include <FreeImage.h>

#include "CopyAnswer.h"
#include "SandboxChecks.h"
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
// The leak checker stops the world with ptrace, which the sandbox refuses. A block of pixels
// beyond the address-space limit is refused, as the C library's allocator refuses it.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:allocator_may_return_null=1";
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

namespace Protocol = Ombrelic::DecoderProtocol;

constexpr int kSocket = 3;
constexpr int kKeptHeap = 1 << 30;

void IgnoreMessage(FREE_IMAGE_FORMAT, const char*) {}

int Serve(Ombrelic::SharedAnswerFile (&answers)[Protocol::kAnswerSlots])
{
    const Protocol::Ready ready;
    if (!Ombrelic::SendPacket(kSocket, &ready, sizeof ready, -1))
        return 0;
    for (;;) {
        Protocol::Request request;
        Ombrelic::UniqueFd input;
        const Ombrelic::ReceiveResult received = Ombrelic::ReceivePacket(
            kSocket, &request, sizeof request, input, std::chrono::milliseconds(-1));
        if (received == Ombrelic::ReceiveResult::Closed)
            return 0;
        if (received != Ombrelic::ReceiveResult::Received || request.magic != Protocol::kMagic ||
            request.version != Protocol::kVersion || request.slot >= Protocol::kAnswerSlots ||
            !input)
            return 1;
        const bool answered =
            request.task == Protocol::Task::CopyWithoutMetadata
                ? OmbrelicHelper::AnswerCopyRequest(kSocket, input.get(), answers[request.slot])
            : request.task == Protocol::Task::Reencode
                ? OmbrelicHelper::AnswerReencodeRequest(kSocket, input.get(), request.format,
                                                        answers[request.slot])
            : request.task == Protocol::Task::Facts
                ? Ombrelic::AnswerFactsRequest(kSocket, input.get(), answers[request.slot])
                : request.task == Protocol::Task::Decode &&
                      Ombrelic::AnswerDecodeRequest(kSocket, input.get(), request.previewSide,
                                                    answers[request.slot]);
        if (!answered)
            return 0;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Nothing the program left open, apart from the socket, stays reachable.
    closefrom(kSocket + 1);
    FreeImage_SetOutputMessage(IgnoreMessage);
    // The pixels of one picture after another take the same memory: kept in the heap rather
    // than mapped and unmapped for each picture, they are not faulted in afresh every time. The
    // address-space limit still bounds the heap.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, kKeptHeap);
    // Made before the sandbox, which refuses new memory files.
    Ombrelic::SharedAnswerFile answers[Protocol::kAnswerSlots];

    if (argc >= 3 && std::strcmp(argv[1], "--check-sandbox") == 0)
        _exit(OmbrelicHelper::CheckSandbox(argv[2], argc >= 4 ? argv[3] : nullptr, answers[0]));
    for (const Ombrelic::SharedAnswerFile& file : answers) {
        if (!file)
            return 1;
    }
    if (!Ombrelic::EnterSandbox())
        return 1;
    return Serve(answers);
}
