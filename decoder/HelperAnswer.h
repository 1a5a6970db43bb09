#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <FreeImage.h>

#include "decoder/SharedAnswerFile.h"

namespace Ombrelic
{

// The decoder helper's work for one request: reads the whole input descriptor, decodes it with
// the loader's checks (as a search preview when `previewSide` is not 0), takes the presence mark
// and the EXIF tag rows of a whole picture, and answers on the socket with the bitmap's
// properties and the shared memory file holding its pixels and parts. A refusal is answered too.
// False only when the answer could not be sent (the program is gone).
bool AnswerDecodeRequest(int socket, int input, unsigned previewSide, SharedAnswerFile& file);

// Answers Decoded with the bitmap (a whole picture with its mark and rows, or a preview without),
// as a request to decode is answered; Refused when its parts cannot be written. False only when
// the answer could not be sent.
bool AnswerDecodedBitmap(int socket, FIBITMAP* bitmap, SharedAnswerFile& file,
                         bool preview = false);

// The whole input of a request. Its size comes from the end of the file: the sandbox refuses the
// C library's fstat, which asks the kernel by path. Nothing also for a JPEG with more scans than
// the decoder takes (kMaxJpegScans), which every request refuses at once rather than spend a pass
// over the picture on each scan.
std::optional<std::string> ReadRequestInput(int input);

// The parts of an answer, written one after the other into the shared file.
class AnswerParts
{
  public:
    explicit AnswerParts(SharedAnswerFile& file) : m_file(file) {}

    void Put(const void* data, std::size_t size);
    bool Ok() const { return m_ok; }

  private:
    SharedAnswerFile& m_file;
    std::uint64_t m_at = 0;
    bool m_ok = true;
};

// The same for a request for facts: the file is read without its pixels where the format allows
// (DecodeFactsBytes), and the answer holds only the mark and the encoded rows.
bool AnswerFactsRequest(int socket, int input, SharedAnswerFile& file);

} // namespace Ombrelic
