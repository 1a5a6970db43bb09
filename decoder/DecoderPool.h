#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "model/ImageDecoder.h"

namespace Ombrelic
{

// Several decoders serving one program, so that pictures are decoded on as many helpers at once
// as there are decoders: each request goes to a decoder that has none in hand (the one used last,
// so that a caller on one thread keeps one helper busy and starts no other), and waits for one
// while all are busy. RefusalCause tells of the last request made on the calling thread, by
// whichever decoder served it. Safe to call from several threads.
class DecoderPool : public ImageDecoder
{
  public:
    // At least one decoder.
    explicit DecoderPool(std::vector<std::unique_ptr<ImageDecoder>> decoders);
    // Lets every decoder go at once (with its helper).
    ~DecoderPool() override;

    std::optional<DecodedImage> DecodeFile(const std::string& path) override;
    std::optional<DecodedImage> DecodeBytes(std::string_view bytes) override;
    std::optional<DecodedImage> DecodePreview(std::string_view bytes, unsigned side) override;
    std::optional<DecodedImage> DecodeFilePreview(const std::string& path, unsigned side) override;
    std::optional<PictureFacts> DescribeFile(const std::string& path) override;
    std::optional<FileCopy> CopyWithoutMetadata(const std::string& path) override;
    std::optional<FileCopy> ReencodeWithoutMetadata(const std::string& path,
                                                    FREE_IMAGE_FORMAT format) override;
    std::string RefusalCause() const override;
    // The whole list to one decoder, which may work on the next file while `each` runs.
    void DecodeFiles(const std::vector<std::string>& paths, const EachDecoded& each) override;

  private:
    // Runs ask(decoder) on a decoder that has nothing else in hand, and keeps its refusal cause
    // for this thread.
    template <typename Ask> auto Served(Ask ask);

    std::vector<std::unique_ptr<ImageDecoder>> m_decoders;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<ImageDecoder*> m_free; // the one used last at the back
};

} // namespace Ombrelic
