#include "decoder/SandboxPolicy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>

#include <seccomp.h>

#include "decoder/DecoderProtocol.h"
#include "model/LoadImageFile.h"
#include "platform/UniqueFd.h"

namespace Ombrelic
{

namespace
{

// AddressSanitizer reserves terabytes of shadow memory up front; the limit goes on top of what
// it holds when the helper starts, and the large blocks of pixels it maps later count against
// it. ThreadSanitizer maps shadow for every new mapping, which no limit of this kind fits.
#if defined(__SANITIZE_THREAD__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

static_assert(kLargestHelperWrite >= kMaxImageBytes + (48u << 20),
              "an answer at the decode bound with its largest parts must fit");

// The encoded file and the decoded pixels each stay within the decode bound; the rest is room
// for the decoder's own tables. Answers are written to their files, not mapped.
constexpr rlim_t kAddressSpace = 2 * kMaxImageBytes + (512u << 20);
constexpr rlim_t kOpenDescriptors = 16;

// Soft and hard limit at `value`, or at the hard limit the helper was started with when that is
// lower: it could not raise it.
bool Limit(int resource, rlim_t value)
{
    rlimit given{};
    if (getrlimit(resource, &given) != 0)
        return false;
    if (given.rlim_max != RLIM_INFINITY && given.rlim_max < value)
        value = given.rlim_max;
    const rlimit limit{value, value};
    return setrlimit(resource, &limit) == 0;
}

// The address space the process holds now (its mappings so far), from /proc.
std::optional<rlim_t> AddressSpaceInUse()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (statm == nullptr)
        return std::nullopt;
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    if (!read)
        return std::nullopt;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

bool LimitAddressSpace()
{
    if (!kLimitAddressSpace)
        return true;
    return Limit(RLIMIT_AS, AddressSpaceInUse().value_or(0) + kAddressSpace);
}

// Descriptors 0 to 2 on /dev/null: whatever a taken-over helper writes there goes nowhere.
bool SilenceStandardDescriptors()
{
    UniqueFd null(open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!null)
        return false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (null.get() != fd && dup2(null.get(), fd) != fd)
            return false;
    }
    if (null.get() <= 2)
        null.release(); // it is one of the three itself
    return true;
}

struct FilterContext {
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    ~FilterContext() { seccomp_release(ctx); }
};

bool InstallFilter()
{
    FilterContext filter;
    if (filter.ctx == nullptr)
        return false;
    scmp_filter_ctx ctx = filter.ctx;
    bool ok = true;
    auto allow = [&](int call) { ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 0) == 0; };
    // The second datum of an equality is unused, given only so that every field is set.
    auto allowIf = [&](int call, scmp_arg_cmp condition) {
        ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 1, condition) == 0;
    };
    // Reading the input, writing the answer, memory, time and ending. fstat looks at a
    // descriptor only; newfstatat, which the C library's fstat uses, takes a path and is refused.
    for (int call : {SCMP_SYS(read),         SCMP_SYS(write),
                     SCMP_SYS(pread64),      SCMP_SYS(pwrite64),
                     SCMP_SYS(readv),        SCMP_SYS(writev),
                     SCMP_SYS(lseek),        SCMP_SYS(close),
                     SCMP_SYS(fstat),        SCMP_SYS(sendmsg),
                     SCMP_SYS(recvmsg),      SCMP_SYS(poll),
                     SCMP_SYS(ppoll),        SCMP_SYS(munmap),
                     SCMP_SYS(mremap),       SCMP_SYS(brk),
                     SCMP_SYS(madvise),      SCMP_SYS(futex),
                     SCMP_SYS(getrusage),    SCMP_SYS(getpid),
                     SCMP_SYS(gettid),       SCMP_SYS(clock_gettime),
                     SCMP_SYS(gettimeofday), SCMP_SYS(sched_yield),
                     SCMP_SYS(getrandom),    SCMP_SYS(sigaltstack),
                     SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask),
                     SCMP_SYS(rt_sigaction), SCMP_SYS(exit),
                     SCMP_SYS(exit_group)})
        allow(call);
    // Memory may be mapped and re-protected, never made executable.
    for (int call : {SCMP_SYS(mmap), SCMP_SYS(mprotect)})
        allowIf(call, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0));
    // Descriptor commands that only read flags. The rest could name a process to signal when
    // the socket is written (F_SETOWN, F_SETSIG, O_ASYNC through F_SETFL), block writers of a
    // picked file (F_SETLEASE, F_SETLK) or add seals.
    for (int command : {F_GETFD, F_GETFL})
        allowIf(SCMP_SYS(fcntl), SCMP_A1(SCMP_CMP_EQ, static_cast<scmp_datum_t>(command), 0));
    // Signals (abort) only for the helper itself.
    const scmp_datum_t self = static_cast<scmp_datum_t>(getpid());
    allowIf(SCMP_SYS(kill), SCMP_A0(SCMP_CMP_EQ, self, 0));
    allowIf(SCMP_SYS(tgkill), SCMP_A0(SCMP_CMP_EQ, self, 0));
    // Its own resource limits may be read, never set.
    ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 2,
                                SCMP_A0(SCMP_CMP_EQ, 0, 0), SCMP_A2(SCMP_CMP_EQ, 0, 0)) == 0;
    return ok && seccomp_load(ctx) == 0;
}

} // namespace

bool EnterSandbox()
{
    // A helper whose program is gone has no one to answer: it ends with the thread that
    // started it, even in the middle of a picture.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0 || !SilenceStandardDescriptors())
        return false;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        return false;
    // A write past the file-size limit then fails instead of ending the helper.
    if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
        return false;
    if (!LimitAddressSpace() || !Limit(RLIMIT_FSIZE, kLargestHelperWrite) ||
        !Limit(RLIMIT_NOFILE, kOpenDescriptors) || !Limit(RLIMIT_CORE, 0) ||
        !Limit(RLIMIT_CPU, DecoderProtocol::kHelperCpuSeconds))
        return false;
    return InstallFilter();
}

} // namespace Ombrelic
