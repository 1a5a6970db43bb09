#include "decoder/SandboxDecoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <thread>

#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"
#include "decoder/HelperLauncher.h"
#include "decoder/ProcessCpuTime.h"
#include "decoder/RebuildBitmap.h"
#include "decoder/ReencodedCopy.h"
#include "model/LoadImageFile.h"

// Where an installed program keeps the helper, relative to its own folder (set by the build).
#ifndef OMBRELIC_HELPER_FROM_PROGRAM
#define OMBRELIC_HELPER_FROM_PROGRAM "../libexec/ombrelic"
#endif

namespace Ombrelic
{

namespace
{

using namespace std::chrono_literals;

// The descriptor number on which the helper finds its socket.
constexpr int kHelperSocket = 3;
// How long a helper may take to start and enter its sandbox; it reads no outside byte before.
constexpr std::chrono::milliseconds kStartTimeout = 20s;
// How long the end of a killed helper may take to follow that of its bwrap.
constexpr int kHelperEndMilliseconds = 5000;
// How often the launcher thread looks at a helper with nothing to do.
constexpr std::chrono::milliseconds kWatchPeriod = 1s;
// Processor time a helper may take after its last answer, tidying up (freeing a picture at the
// decode bound takes a fraction of this); more, and it works on something nobody asked for.
constexpr std::chrono::milliseconds kIdleCpuSlack = 2s;
// Past this a helper is replaced the next time it has nothing to do, well before its limit.
constexpr std::chrono::milliseconds kRetireCpu =
    std::chrono::seconds(DecoderProtocol::kHelperCpuSeconds / 2);

// A sealed memory file holding the bytes, for a helper that only takes descriptors.
UniqueFd MemoryFileOf(std::string_view bytes)
{
    UniqueFd file(memfd_create("ombrelic-bytes", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!file)
        return {};
    while (!bytes.empty()) {
        const ssize_t done = write(file.get(), bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return {};
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    if (fcntl(file.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) !=
        0)
        return {};
    return file;
}

// Process descriptors, through the kernel's calls: the C library's header lacks C linkage in
// some versions.
int OpenProcess(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

void KillProcess(int process)
{
    syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0);
}

// The cause of the last refusal of a request made on this thread (RefusalCause).
thread_local std::string t_refusalCause;

// "30 s", "0.3 s": a time-out as the user reads it.
std::string SecondsText(std::chrono::milliseconds time)
{
    char text[32];
    if (time.count() % 1000 == 0)
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(time.count() / 1000));
    else
        std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(time.count()) / 1000.0);
    return text;
}

void LogToStandardError(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

SandboxDecoder::SandboxDecoder() : SandboxDecoder(Options{}) {}

SandboxDecoder::SandboxDecoder(Options options)
    : m_options(std::move(options)),
      m_launcher(std::make_unique<HelperLauncher>(kWatchPeriod, [this] { WatchIdleHelper(); }))
{
    if (!m_options.log)
        m_options.log = LogToStandardError;
}

SandboxDecoder::~SandboxDecoder()
{
    {
        const std::lock_guard lock(m_mutex);
        StopHelper(true);
    }
    // Only now: a helper still running would be killed with the launcher's thread.
    m_launcher.reset();
}

std::string SandboxDecoder::DefaultHelperPath()
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    const std::filesystem::path beside = folder / "ombrelic-decoder";
    if (std::filesystem::is_regular_file(beside, error))
        return beside.string();
    return (folder / OMBRELIC_HELPER_FROM_PROGRAM / "ombrelic-decoder").lexically_normal().string();
}

pid_t SandboxDecoder::HelperPid() const
{
    const std::lock_guard lock(m_mutex);
    return m_helperPid;
}

bool SandboxDecoder::HelperInNamespaces() const
{
    const std::lock_guard lock(m_mutex);
    return m_socket && m_inNamespaces;
}

std::string SandboxDecoder::RefusalCause() const
{
    return t_refusalCause;
}

std::optional<DecodedImage> SandboxDecoder::DecodeFile(const std::string& path)
{
    t_refusalCause.clear();
    const UniqueFd file(OpenPictureFile(path));
    if (!file)
        return std::nullopt;
    return Decode(file.get(), 0);
}

std::optional<FileCopy> SandboxDecoder::CopyWithoutMetadata(const std::string& path)
{
    t_refusalCause.clear();
    const UniqueFd file(OpenPictureFile(path));
    if (!file)
        return std::nullopt;
    const std::lock_guard lock(m_mutex);
    std::optional<FileCopy> copy;
    if (Ask(file.get(), 0, true, 0, DecoderProtocol::Task::CopyWithoutMetadata))
        CollectCopy(copy, DecoderProtocol::Task::CopyWithoutMetadata);
    return copy;
}

std::optional<FileCopy> SandboxDecoder::ReencodeWithoutMetadata(const std::string& path,
                                                                FREE_IMAGE_FORMAT format)
{
    t_refusalCause.clear();
    const UniqueFd file(OpenPictureFile(path));
    if (!file)
        return std::nullopt;
    std::optional<ReencodeAnswer> answered;
    {
        const std::lock_guard lock(m_mutex);
        // FIF_UNKNOWN (-1) is sent as a value no format has; the helper answers it Unencodable.
        const auto formatValue = static_cast<std::uint32_t>(format);
        if (Ask(file.get(), 0, true, 0, DecoderProtocol::Task::Reencode, formatValue))
            CollectWith(answered, RebuildReencodeAnswer);
    }
    if (!answered)
        return std::nullopt;
    if (answered->copy)
        return std::move(answered->copy);
    // A large picture is encoded here, once the helper is free for the next request.
    DecodedImage& image = *answered->picture;
    FileCopy copy;
    copy.bMetaTag = image.bMetaTag;
    copy.exifRows = std::move(image.exifRows);
    copy.bLossless = false;
    copy.width = FreeImage_GetWidth(image.bitmap.get());
    copy.height = FreeImage_GetHeight(image.bitmap.get());
    copy.bytes = ReencodedBytes(std::move(image.bitmap), format).value_or(std::string());
    return copy;
}

std::optional<DecodedImage> SandboxDecoder::DecodeBytes(std::string_view bytes)
{
    return DecodeMemory(bytes, 0);
}

std::optional<DecodedImage> SandboxDecoder::DecodePreview(std::string_view bytes, unsigned side)
{
    if (side == 0)
        return std::nullopt; // 0 would ask for the whole picture
    return DecodeMemory(bytes, side);
}

std::optional<DecodedImage> SandboxDecoder::DecodeMemory(std::string_view bytes,
                                                         unsigned previewSide)
{
    t_refusalCause.clear();
    if (bytes.empty() || bytes.size() > kMaxImageBytes)
        return std::nullopt;
    const UniqueFd file = MemoryFileOf(bytes);
    if (!file)
        return std::nullopt;
    return Decode(file.get(), previewSide);
}

std::optional<DecodedImage> SandboxDecoder::Decode(int input, unsigned previewSide)
{
    const std::lock_guard lock(m_mutex);
    std::optional<DecodedImage> image;
    if (Ask(input, 0, true, previewSide))
        Collect(image, previewSide != 0);
    return image;
}

void SandboxDecoder::DecodeFiles(const std::vector<std::string>& paths, const EachDecoded& each)
{
    const std::lock_guard lock(m_mutex);
    InTurns<DecodedImage>(
        paths, DecoderProtocol::Task::Decode,
        [this](std::optional<DecodedImage>& image) { return Collect(image); }, each);
}

template <typename Result, typename CollectOne, typename Each>
void SandboxDecoder::InTurns(const std::vector<std::string>& paths, DecoderProtocol::Task task,
                             CollectOne collect, const Each& each)
{
    // Two files at a time are in the helper's hands, each answered in its own part of the
    // shared file: while the program takes in one, the helper works on the next. Results are
    // given out in the files' order.
    struct Asked {
        std::size_t index;
        std::uint32_t slot;
    };
    std::deque<Asked> asked;
    std::map<std::size_t, std::optional<Result>> done;
    std::size_t next = 0;
    std::size_t delivered = 0;

    auto handOver = [&] {
        while (next < paths.size() && asked.size() < 2) {
            // A helper due for replacement gets nothing new: once it has answered, it is idle.
            if (!asked.empty() && HelperWornOut())
                return;
            if (next < delivered || done.count(next) != 0) {
                ++next; // already settled before the helper was lost
                continue;
            }
            const UniqueFd file(OpenPictureFile(paths[next]));
            if (!file) {
                done[next++] = std::nullopt;
                continue;
            }
            const std::uint32_t slot = asked.empty() ? 0 : 1 - asked.front().slot;
            if (!Ask(file.get(), slot, asked.empty(), 0, task)) {
                if (!asked.empty())
                    return; // the helper is gone: the file before finds out, this one waits
                done[next++] = std::nullopt; // no helper could be started
                continue;
            }
            asked.push_back({next++, slot});
        }
    };
    auto deliver = [&] {
        for (auto it = done.find(delivered); it != done.end(); it = done.find(delivered)) {
            std::optional<Result> result = std::move(it->second);
            done.erase(it);
            each(delivered++, std::move(result));
        }
    };

    handOver();
    deliver();
    while (!asked.empty()) {
        const Asked current = asked.front();
        asked.pop_front();
        std::optional<Result> result;
        if (!collect(result) && !asked.empty()) {
            // The helper ended on this file; the ones handed over after it go to the next.
            next = asked.front().index;
            asked.clear();
        }
        done[current.index] = std::move(result);
        handOver(); // before delivering, so the helper works while the caller takes the result
        deliver();
    }
}

std::optional<DecodedImage> SandboxDecoder::DecodeFilePreview(const std::string& path,
                                                              unsigned side)
{
    if (side != 0) {
        const UniqueFd file(OpenPictureFile(path));
        if (!file)
            return std::nullopt;
        if (std::optional<DecodedImage> reduced = Decode(file.get(), side))
            return reduced;
    }
    return DecodeFile(path);
}

std::optional<PictureFacts> SandboxDecoder::DescribeFile(const std::string& path)
{
    t_refusalCause.clear();
    const UniqueFd file(OpenPictureFile(path));
    if (!file)
        return std::nullopt;
    const std::lock_guard lock(m_mutex);
    std::optional<PictureFacts> facts;
    if (Ask(file.get(), 0, true, 0, DecoderProtocol::Task::Facts))
        CollectFacts(facts);
    return facts;
}

bool SandboxDecoder::Ask(int input, std::uint32_t slot, bool idle, unsigned previewSide,
                         DecoderProtocol::Task task, std::uint32_t format)
{
    if (idle) {
        // A helper in namespaces outlives a killed bwrap for a moment, and could still take a
        // request sent meanwhile: one whose bwrap ended is replaced before anything is sent.
        siginfo_t ended{};
        if (m_pid > 0 &&
            waitid(P_PID, static_cast<id_t>(m_pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == m_pid)
            StopHelper(false);
        CheckIdleHelper();
    }
    DecoderProtocol::Request request;
    request.slot = slot;
    request.previewSide = previewSide;
    request.task = task;
    request.format = format;
    // A helper that died while idle is replaced and asked again; one that is busy with another
    // picture is not.
    bool sent = false;
    for (int attempt = 0; attempt < (idle ? 2 : 1) && !sent; ++attempt) {
        if (!m_socket && !StartHelper()) {
            t_refusalCause = "the decoder could not be started";
            return false;
        }
        sent = SendPacket(m_socket.get(), &request, sizeof request, input);
        if (!sent && idle)
            StopHelper(false);
    }
    if (!sent && t_refusalCause.empty())
        t_refusalCause = "the decoder ended while reading it";
    if (sent) {
        ++m_asked;
        if (m_options.afterRequestSent)
            m_options.afterRequestSent(m_helperPid);
    }
    return sent;
}

bool SandboxDecoder::Receive(DecoderProtocol::Answer& answer, UniqueFd& data, bool& refused)
{
    const ReceiveResult received =
        ReceivePacket(m_socket.get(), &answer, sizeof answer, data, m_options.timeout);
    if (received != ReceiveResult::Received) {
        t_refusalCause = received == ReceiveResult::TimedOut
                             ? "decoding took longer than " + SecondsText(m_options.timeout)
                         : received == ReceiveResult::Closed
                             ? "the decoder ended while reading it"
                             : "the decoder gave a malformed answer";
        StopHelper(false);
        return false;
    }
    if (--m_asked == 0)
        m_idleCpu = ProcessCpuTime(m_helperPid);
    refused = answer.magic == DecoderProtocol::kMagic &&
              answer.version == DecoderProtocol::kVersion &&
              answer.status == DecoderProtocol::Status::Refused && !data;
    return true;
}

template <typename Result, typename Rebuild>
bool SandboxDecoder::CollectWith(std::optional<Result>& result, const Rebuild& rebuild)
{
    result.reset();
    DecoderProtocol::Answer answer;
    UniqueFd data;
    bool refused = false;
    if (!Receive(answer, data, refused))
        return false;
    if (refused)
        return true;
    if (data)
        result = rebuild(answer, data.get());
    // A helper that says something it should not is not trusted with the next picture.
    if (!result) {
        t_refusalCause = "the decoder gave a malformed answer";
        StopHelper(false);
        return false;
    }
    return true;
}

bool SandboxDecoder::CollectFacts(std::optional<PictureFacts>& facts)
{
    return CollectWith(facts, RebuildFacts);
}

bool SandboxDecoder::Collect(std::optional<DecodedImage>& image, bool preview)
{
    return CollectWith(image, [preview](const DecoderProtocol::Answer& answer, int data) {
        return RebuildDecodedImage(answer, data, preview);
    });
}

bool SandboxDecoder::CollectCopy(std::optional<FileCopy>& copy, DecoderProtocol::Task task)
{
    return CollectWith(copy, [task](const DecoderProtocol::Answer& answer, int data) {
        return RebuildFileCopy(answer, data, task);
    });
}

bool SandboxDecoder::StartHelper()
{
    if (m_walls != Walls::FilterOnly && !m_options.bubblewrapPath.empty()) {
        if (Launch(true)) {
            m_walls = Walls::Namespaces;
            return true;
        }
        if (m_walls == Walls::Namespaces)
            return false; // bwrap worked before: it is the helper that failed
    }
    if (!Launch(false))
        return false;
    if (m_walls != Walls::FilterOnly) {
        m_walls = Walls::FilterOnly;
        m_options.log(m_options.bubblewrapPath.empty()
                          ? "ombrelic: bwrap (package bubblewrap) is not installed: the picture "
                            "decoder runs under its system-call filter only"
                          : "ombrelic: bwrap cannot make namespaces here: the picture decoder "
                            "runs under its system-call filter only");
    }
    return true;
}

bool SandboxDecoder::Launch(bool inNamespaces)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    UniqueFd ours(ends[0]);
    UniqueFd made(ends[1]);
    // Moved above the helper's own number first: a dup2 onto itself would keep close-on-exec.
    UniqueFd theirs(fcntl(made.get(), F_DUPFD_CLOEXEC, kHelperSocket + 1));
    made.reset();
    // The kernel then names the sender of every packet: the helper itself, even in namespaces.
    const int passCredentials = 1;
    if (!theirs || setsockopt(ours.get(), SOL_SOCKET, SO_PASSCRED, &passCredentials,
                              sizeof passCredentials) != 0)
        return false;
    std::error_code error;
    const std::string helperPath = std::filesystem::absolute(m_options.helperPath, error).string();
    const pid_t pid = m_launcher->Start(
        HelperCommand(inNamespaces ? m_options.bubblewrapPath : std::string(), helperPath),
        theirs.get());
    theirs.reset();
    if (pid <= 0)
        return false;
    m_pid = pid;
    m_socket = std::move(ours);
    m_inNamespaces = inNamespaces;

    DecoderProtocol::Ready ready;
    UniqueFd attached;
    pid_t helper = -1;
    const bool readied = ReceivePacket(m_socket.get(), &ready, sizeof ready, attached,
                                       kStartTimeout, &helper) == ReceiveResult::Received &&
                         !attached && ready.magic == DecoderProtocol::kMagic &&
                         ready.version == DecoderProtocol::kVersion && helper > 0;
    if (!readied) {
        StopHelper(true); // not lost on a picture: it never started
        return false;
    }
    m_helperPid = helper;
    // A handle on the helper itself, which a process that takes its number later cannot share.
    m_helperProcess.reset(OpenProcess(helper));
    m_idleCpu = ProcessCpuTime(helper);
    return true;
}

void SandboxDecoder::StopHelper(bool graceful)
{
    m_socket.reset(); // a healthy helper ends when its socket closes
    m_helperPid = -1;
    m_asked = 0;
    m_idleCpu.reset();
    const UniqueFd helper = std::move(m_helperProcess);
    if (m_pid <= 0)
        return;
    // A helper in trouble is killed at once, one at rest may end by itself. Either way the
    // process started gets a moment to end on its own: bwrap then tells how the helper ended.
    if (!graceful && helper)
        KillProcess(helper.get());
    else if (!graceful)
        kill(m_pid, SIGKILL);
    int status = 0;
    bool reaped = false;
    for (int i = 0; i < 20 && !reaped; ++i) {
        reaped = waitpid(m_pid, &status, WNOHANG) == m_pid;
        if (!reaped)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!reaped) {
        if (helper)
            KillProcess(helper.get());
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
    // In namespaces the helper is bwrap's grandchild: it is gone only once it has ended too.
    pollfd ended{helper.get(), POLLIN, 0};
    if (helper)
        poll(&ended, 1, kHelperEndMilliseconds);
    // bwrap ends with 128 and the number of the signal that ended the helper: told as the
    // helper's own end.
    if (m_inNamespaces && WIFEXITED(status) && WEXITSTATUS(status) > 128)
        status = WEXITSTATUS(status) - 128;
    if (!graceful && m_options.afterHelperLost)
        m_options.afterHelperLost(status);
}

void SandboxDecoder::CheckIdleHelper()
{
    if (!m_socket || m_asked != 0 || !m_idleCpu)
        return;
    const std::optional<std::chrono::milliseconds> used = ProcessCpuTime(m_helperPid);
    if (!used)
        return; // gone: the next request finds out
    if (*used - *m_idleCpu > kIdleCpuSlack)
        StopHelper(false);
    else if (*used > kRetireCpu)
        StopHelper(true);
}

bool SandboxDecoder::HelperWornOut() const
{
    const std::optional<std::chrono::milliseconds> used = ProcessCpuTime(m_helperPid);
    return used && *used > kRetireCpu;
}

void SandboxDecoder::WatchIdleHelper()
{
    const std::unique_lock lock(m_mutex, std::try_to_lock);
    if (lock.owns_lock())
        CheckIdleHelper();
}

} // namespace Ombrelic
