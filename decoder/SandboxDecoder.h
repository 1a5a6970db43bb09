#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "decoder/UniqueFd.h"
#include "model/ImageDecoder.h"

namespace Ombrelic
{

// The program's decoder: every picture is decoded by the helper program `ombrelic-decoder`,
// which runs sandboxed (no files, sockets, programs; bounded memory and time). One helper
// serves many pictures: it is started on first use and again after it died. A helper that
// crashes, is killed, stays silent past the time-out or answers anything malformed costs the
// one picture it was decoding (refused, as a broken file is) and is replaced on the next one.
// The answer is checked field by field before a bitmap is built from it.
//
// Requests from several threads take turns.
class SandboxDecoder : public ImageDecoder
{
  public:
    struct Options {
        std::string helperPath = DefaultHelperPath();
        std::chrono::milliseconds timeout{30000}; // wall clock for one picture
        // Tests: called with the helper's process id once a request was handed over.
        std::function<void(pid_t)> afterRequestSent;
        // Tests and fuzzing: called with the wait status of a helper that was ended because it
        // was lost (it died, stayed silent or answered something malformed).
        std::function<void(int waitStatus)> afterHelperLost;
    };

    SandboxDecoder();
    explicit SandboxDecoder(Options options);
    ~SandboxDecoder() override;
    SandboxDecoder(const SandboxDecoder&) = delete;
    SandboxDecoder& operator=(const SandboxDecoder&) = delete;

    std::optional<DecodedImage> DecodeFile(const std::string& path) override;
    std::optional<DecodedImage> DecodeBytes(std::string_view bytes) override;
    // Keeps the helper busy with the next file while the program builds the last one.
    void DecodeFiles(const std::vector<std::string>& paths, const EachDecoded& each) override;

    // The helper beside the running program (a build folder, a self-contained deployment), else
    // the one in the installation's libexec folder.
    static std::string DefaultHelperPath();

    // Process id of the running helper, -1 when none runs (tests).
    pid_t HelperPid() const;

  private:
    std::optional<DecodedImage> Decode(int input);
    // Hands the input over, to be answered in part `slot` of the shared file. A helper found
    // dead while `idle` (nothing else asked) is replaced and asked again. False when the input
    // could not be handed over.
    bool Ask(int input, std::uint32_t slot, bool idle);
    // Takes the next answer: the picture, or nothing when refused. False when the helper was
    // lost on it (it died, stayed silent or answered something malformed) and has been ended.
    bool Collect(std::optional<DecodedImage>& image);
    bool StartHelper();
    // Ends the helper: closes its socket and reaps it. A graceful stop lets it end by itself
    // first; otherwise, or when it does not, it is killed.
    void StopHelper(bool graceful);

    Options m_options;
    mutable std::mutex m_mutex;
    pid_t m_pid = -1;
    UniqueFd m_socket;
};

} // namespace Ombrelic
