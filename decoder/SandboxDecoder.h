#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "decoder/DecoderProtocol.h"
#include "decoder/HelperCommand.h"
#include "model/ImageDecoder.h"
#include "platform/UniqueFd.h"

namespace Ombrelic
{

class HelperLauncher;

// The program's decoder: every picture is decoded by the helper program `ombrelic-decoder`,
// which runs sandboxed (no files, sockets, programs; bounded memory and time), and where bwrap
// can make namespaces, inside namespaces of its own as well (HelperCommand). Where it cannot,
// the decoder says so once in its log and the helper's own sandbox alone applies.
//
// One helper serves many pictures: it is started on first use and again after it died, always
// from the decoder's launcher thread, and is killed when the decoder goes. A helper that
// crashes, is killed, stays silent past the time-out or answers anything malformed costs the
// one picture it was decoding (refused, as a broken file is) and is replaced on the next one. A
// helper that uses the processor while nothing is asked of it is ended as well; one that has
// used half of its life's processor time is replaced while it has nothing to do. The answer is
// checked field by field before a bitmap is built from it.
//
// Requests from several threads take turns.
class SandboxDecoder : public ImageDecoder
{
  public:
    struct Options {
        std::string helperPath = DefaultHelperPath();
        // bwrap, for the namespaces; empty: the helper's own sandbox only.
        std::string bubblewrapPath = FindBubblewrap();
        std::chrono::milliseconds timeout{30000}; // wall clock for one picture
        // Where the decoder says what the user should know; standard error by default.
        std::function<void(const std::string& line)> log;
        // Tests: called with the helper's process id once a request was handed over.
        std::function<void(pid_t)> afterRequestSent;
        // Tests and fuzzing: called with the wait status of a helper that was ended because it
        // was lost (it died, stayed silent, answered something malformed or used the processor
        // with nothing to do). May come from the launcher thread.
        std::function<void(int waitStatus)> afterHelperLost;
    };

    SandboxDecoder();
    explicit SandboxDecoder(Options options);
    ~SandboxDecoder() override;
    SandboxDecoder(const SandboxDecoder&) = delete;
    SandboxDecoder& operator=(const SandboxDecoder&) = delete;

    std::optional<DecodedImage> DecodeFile(const std::string& path) override;
    std::optional<DecodedImage> DecodeBytes(std::string_view bytes) override;
    std::optional<DecodedImage> DecodePreview(std::string_view bytes, unsigned side) override;
    std::optional<DecodedImage> DecodeFilePreview(const std::string& path, unsigned side) override;
    // The helper reads a JPEG's header and metadata only.
    std::optional<PictureFacts> DescribeFile(const std::string& path) override;
    // Made by the helper, which alone reads the file's bytes (and runs TurboJPEG on them).
    std::optional<FileCopy> CopyWithoutMetadata(const std::string& path) override;
    // Decoded and encoded by the helper: the pixels do not cross to the program, except those of
    // a picture past DecoderProtocol::kLargestPictureEncodedInHelper, encoded here.
    std::optional<FileCopy> ReencodeWithoutMetadata(const std::string& path,
                                                    FREE_IMAGE_FORMAT format) override;
    // Keeps the helper busy with the next file while the program builds the last one.
    void DecodeFiles(const std::vector<std::string>& paths, const EachDecoded& each) override;
    // "the decoder ended while reading it", "decoding took longer than N s", "the decoder gave a
    // malformed answer" or "the decoder could not be started"; empty for a file the helper
    // refused (or took).
    std::string RefusalCause() const override;

    // The helper beside the running program (a build folder, a self-contained deployment), else
    // the one in the installation's libexec folder.
    static std::string DefaultHelperPath();

    // Process id of the running helper, as the kernel named it when it said it is ready (in
    // namespaces, bwrap runs it; ending bwrap ends it), -1 when none runs (tests).
    pid_t HelperPid() const;
    // Whether the running helper is in namespaces of its own (tests).
    bool HelperInNamespaces() const;

  private:
    enum class Walls { Untried, Namespaces, FilterOnly };

    // DecodeFiles: two requests at a time in the helper's hands.
    template <typename Result, typename CollectOne, typename Each>
    void InTurns(const std::vector<std::string>& paths, DecoderProtocol::Task task,
                 CollectOne collect, const Each& each);
    std::optional<DecodedImage> DecodeMemory(std::string_view bytes, unsigned previewSide);
    std::optional<DecodedImage> Decode(int input, unsigned previewSide);
    // Hands the input over, to be answered in part `slot` of the shared file. When `idle`
    // (nothing else asked), a helper found dead is replaced and asked again, and one that spent
    // processor time meanwhile or has used half of its life's is replaced first. False when the
    // input could not be handed over.
    bool Ask(int input, std::uint32_t slot, bool idle, unsigned previewSide = 0,
             DecoderProtocol::Task task = DecoderProtocol::Task::Decode, std::uint32_t format = 0);
    // Takes the next answer: the picture, or nothing when refused. False when the helper was
    // lost on it (it died, stayed silent or answered something malformed) and has been ended.
    bool Collect(std::optional<DecodedImage>& image, bool preview = false);
    // The same for the answer to a request for a copy without metadata (`task`, CopyWithoutMetadata
    // or Reencode).
    bool CollectCopy(std::optional<FileCopy>& copy, DecoderProtocol::Task task);
    // The same for the answer to a request for facts.
    bool CollectFacts(std::optional<PictureFacts>& facts);
    // Takes the next answer and builds its result with `rebuild` (answer, memory file): nothing
    // when refused. False, with the helper ended, when it was lost or its answer did not fit.
    template <typename Result, typename Rebuild>
    bool CollectWith(std::optional<Result>& result, const Rebuild& rebuild);
    // Takes the next answer packet; false, with the helper ended, when none came well. True with
    // `refused` set for a refusal.
    bool Receive(DecoderProtocol::Answer& answer, UniqueFd& data, bool& refused);
    // Starts a helper in namespaces while that works, else with its own sandbox only.
    bool StartHelper();
    // Starts one and waits until it says it is ready.
    bool Launch(bool inNamespaces);
    // Ends the helper: closes its socket and reaps it. A graceful stop lets it end by itself
    // first; otherwise, or when it does not, it is killed.
    void StopHelper(bool graceful);
    // With nothing asked of the helper: ends it when it used the processor since it last
    // answered, replaces it when it has used half of its life's processor time.
    void CheckIdleHelper();
    bool HelperWornOut() const;
    // The launcher thread's watch: CheckIdleHelper, unless a request is under way.
    void WatchIdleHelper();

    Options m_options;
    mutable std::mutex m_mutex;
    pid_t m_pid = -1; // the process started: the helper, or bwrap
    UniqueFd m_socket;
    pid_t m_helperPid = -1;                             // the helper itself
    UniqueFd m_helperProcess;                           // and a process descriptor of it
    int m_asked = 0;                                    // requests handed over and not answered yet
    std::optional<std::chrono::milliseconds> m_idleCpu; // its processor time when it last had
                                                        // nothing to do
    Walls m_walls = Walls::Untried;
    bool m_inNamespaces = false;
    std::unique_ptr<HelperLauncher> m_launcher; // its watch uses the members above
};

} // namespace Ombrelic
