#include "decoder/SandboxDecoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <map>
#include <thread>

#include "decoder/DecoderMessages.h"
#include "decoder/DecoderProtocol.h"
#include "decoder/RebuildBitmap.h"
#include "model/LoadImageFile.h"

// Where an installed program keeps the helper, relative to its own folder (set by the build).
#ifndef OMBRELIC_HELPER_FROM_PROGRAM
#define OMBRELIC_HELPER_FROM_PROGRAM "../libexec/ombrelic"
#endif

namespace Ombrelic
{

namespace
{

// The descriptor number on which the helper finds its socket.
constexpr int kHelperSocket = 3;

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

} // namespace

SandboxDecoder::SandboxDecoder() : SandboxDecoder(Options{}) {}

SandboxDecoder::SandboxDecoder(Options options) : m_options(std::move(options)) {}

SandboxDecoder::~SandboxDecoder()
{
    const std::lock_guard lock(m_mutex);
    StopHelper(true);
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
    return m_pid;
}

std::optional<DecodedImage> SandboxDecoder::DecodeFile(const std::string& path)
{
    const UniqueFd file(OpenPictureFile(path));
    if (!file)
        return std::nullopt;
    return Decode(file.get());
}

std::optional<DecodedImage> SandboxDecoder::DecodeBytes(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > kMaxImageBytes)
        return std::nullopt;
    const UniqueFd file = MemoryFileOf(bytes);
    if (!file)
        return std::nullopt;
    return Decode(file.get());
}

std::optional<DecodedImage> SandboxDecoder::Decode(int input)
{
    const std::lock_guard lock(m_mutex);
    std::optional<DecodedImage> image;
    if (Ask(input, 0, true))
        Collect(image);
    return image;
}

void SandboxDecoder::DecodeFiles(const std::vector<std::string>& paths, const EachDecoded& each)
{
    const std::lock_guard lock(m_mutex);
    // Two pictures at a time are in the helper's hands, each answered in its own part of the
    // shared file: while the program builds one, the helper decodes the next. Results are given
    // out in the files' order.
    struct Asked {
        std::size_t index;
        std::uint32_t slot;
    };
    std::deque<Asked> asked;
    std::map<std::size_t, std::optional<DecodedImage>> done;
    std::size_t next = 0;
    std::size_t delivered = 0;

    auto handOver = [&] {
        while (next < paths.size() && asked.size() < 2) {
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
            if (!Ask(file.get(), slot, asked.empty())) {
                if (!asked.empty())
                    return; // the helper is gone: the picture before finds out, this one waits
                done[next++] = std::nullopt; // no helper could be started
                continue;
            }
            asked.push_back({next++, slot});
        }
    };
    auto deliver = [&] {
        for (auto it = done.find(delivered); it != done.end(); it = done.find(delivered)) {
            std::optional<DecodedImage> image = std::move(it->second);
            done.erase(it);
            each(delivered++, std::move(image));
        }
    };

    handOver();
    deliver();
    while (!asked.empty()) {
        const Asked current = asked.front();
        asked.pop_front();
        std::optional<DecodedImage> image;
        if (!Collect(image) && !asked.empty()) {
            // The helper ended on this picture; the ones handed over after it go to the next.
            next = asked.front().index;
            asked.clear();
        }
        done[current.index] = std::move(image);
        handOver(); // before delivering, so the helper works while the page takes the picture in
        deliver();
    }
}

bool SandboxDecoder::Ask(int input, std::uint32_t slot, bool idle)
{
    DecoderProtocol::Request request;
    request.slot = slot;
    // A helper that died while idle is replaced and asked again; one that is busy with another
    // picture is not.
    bool sent = false;
    for (int attempt = 0; attempt < (idle ? 2 : 1) && !sent; ++attempt) {
        if (!m_socket && !StartHelper())
            return false;
        sent = SendPacket(m_socket.get(), &request, sizeof request, input);
        if (!sent && idle)
            StopHelper(false);
    }
    if (sent && m_options.afterRequestSent)
        m_options.afterRequestSent(m_pid);
    return sent;
}

bool SandboxDecoder::Collect(std::optional<DecodedImage>& image)
{
    image.reset();
    DecoderProtocol::Answer answer;
    UniqueFd data;
    const ReceiveResult received =
        ReceivePacket(m_socket.get(), &answer, sizeof answer, data, m_options.timeout);
    if (received != ReceiveResult::Received) {
        StopHelper(false);
        return false;
    }
    if (answer.magic == DecoderProtocol::kMagic && answer.version == DecoderProtocol::kVersion &&
        answer.status == DecoderProtocol::Status::Refused && !data)
        return true;
    if (data)
        image = RebuildDecodedImage(answer, data.get());
    // A helper that says something it should not is not trusted with the next picture.
    if (!image) {
        StopHelper(false);
        return false;
    }
    return true;
}

bool SandboxDecoder::StartHelper()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    UniqueFd ours(ends[0]);
    // Moved above the helper's own number first: a dup2 onto itself would keep close-on-exec.
    UniqueFd theirs(fcntl(ends[1], F_DUPFD_CLOEXEC, kHelperSocket + 1));
    close(ends[1]);
    if (!theirs)
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), kHelperSocket);
    std::string path = m_options.helperPath;
    char* argv[] = {path.data(), nullptr};
    char* envp[] = {nullptr}; // the helper inherits nothing from the program's environment
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    m_pid = pid;
    m_socket = std::move(ours);
    return true;
}

void SandboxDecoder::StopHelper(bool graceful)
{
    m_socket.reset(); // a healthy helper ends when its socket closes
    if (m_pid <= 0)
        return;
    // A helper at rest gets a moment to end by itself; one in trouble is killed at once.
    for (int i = 0; graceful && i < 20; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    if (!graceful && m_options.afterHelperLost)
        m_options.afterHelperLost(status);
}

} // namespace Ombrelic
