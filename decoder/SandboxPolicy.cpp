#include "decoder/SandboxPolicy.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include <seccomp.h>

#include "model/LoadImageFile.h"

namespace Ombrelic
{

namespace
{

// The sanitizers reserve terabytes of shadow memory up front, which no address-space limit fits.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif

// The encoded file and the decoded pixels each stay within the decode bound; the rest is room
// for the decoder's own tables.
constexpr rlim_t kAddressSpace = 2 * kMaxImageBytes + (512u << 20);
constexpr rlim_t kLargestWrite = kMaxImageBytes + (64u << 20);
constexpr rlim_t kOpenDescriptors = 16;

bool Limit(int resource, rlim_t value)
{
    const rlimit limit{value, value};
    return setrlimit(resource, &limit) == 0;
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
    // Reading the input, writing the answer, memory, time and ending.
    for (int call : {SCMP_SYS(read),         SCMP_SYS(write),
                     SCMP_SYS(pread64),      SCMP_SYS(pwrite64),
                     SCMP_SYS(readv),        SCMP_SYS(writev),
                     SCMP_SYS(lseek),        SCMP_SYS(close),
                     SCMP_SYS(fstat),        SCMP_SYS(newfstatat),
                     SCMP_SYS(fcntl),        SCMP_SYS(sendmsg),
                     SCMP_SYS(recvmsg),      SCMP_SYS(poll),
                     SCMP_SYS(ppoll),        SCMP_SYS(memfd_create),
                     SCMP_SYS(ftruncate),    SCMP_SYS(munmap),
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
        ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 1,
                                    SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) == 0;
    // Signals (abort) and resource limits only for the helper itself (the second datum of an
    // equality is unused, given only so that every field is set).
    const scmp_datum_t self = static_cast<scmp_datum_t>(getpid());
    ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1,
                                SCMP_A0(SCMP_CMP_EQ, self, 0)) == 0;
    ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                                SCMP_A0(SCMP_CMP_EQ, self, 0)) == 0;
    ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 1,
                                SCMP_A0(SCMP_CMP_EQ, 0, 0)) == 0;
    return ok && seccomp_load(ctx) == 0;
}

} // namespace

bool EnterSandbox()
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        return false;
    if (!kSanitizerBuild && !Limit(RLIMIT_AS, kAddressSpace))
        return false;
    if (!Limit(RLIMIT_FSIZE, kLargestWrite) || !Limit(RLIMIT_NOFILE, kOpenDescriptors) ||
        !Limit(RLIMIT_CORE, 0))
        return false;
    return InstallFilter();
}

void ArmCpuLimit(unsigned seconds)
{
    rusage used{};
    if (getrusage(RUSAGE_SELF, &used) != 0)
        return;
    const rlim_t spent = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec);
    rlimit limit{};
    if (getrlimit(RLIMIT_CPU, &limit) != 0)
        return;
    // The soft limit ends the helper with SIGXCPU; the hard one stays where it was.
    limit.rlim_cur = spent + seconds;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_CPU, &limit);
}

} // namespace Ombrelic
