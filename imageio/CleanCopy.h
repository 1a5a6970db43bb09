#pragma once

#include <functional>
#include <string>

#include "imageio/DirectCopy.h"
#include "imageio/PublishCopy.h"
#include "model/ImageDecoder.h"
#include "model/PictureCache.h"
#include "model/ReadBuffer.h"

namespace Ombrelic
{

// The one clean copy of a picture file, which the metadata page's two commands and the command
// line's clean all make: the file's own bytes with its metadata segments or chunks left out
// (a JPEG's compressed data, JFIF, Adobe and ICC segments and a PNG's other chunks byte for
// byte), turned upright by the decoder where the file's EXIF Orientation asks for it.

// The decoder's copy of the file (ImageDecoder::CopyWithoutMetadata), its bytes written to a
// temporary file in `folder`: for the files the program does not copy itself (PrepareDirectCopy
// leaves them to the decoder). No copy when the decoder refuses the file; no file when it has
// no metadata; a file that is not open when writing failed (its Error() tells why).
PreparedCopy DecoderCopy(const std::string& path, const std::string& folder, ImageDecoder& decoder);

// The program's own copy where it can make it (PrepareDirectCopy, reading through `buffer`),
// else the decoder's (DecoderCopy).
PreparedCopy LosslessCopy(const std::string& path, const std::string& folder, ImageDecoder& decoder,
                          ReadBuffer& buffer);

// What became of a listed picture's clean copy.
struct CleanCopyOutcome {
    enum class Status {
        Written,   // in place under placed.path
        NoPicture, // nothing could be copied, and the picture could no longer be decoded
        NotCopied, // the decoded picture could not be copied
        NotSaved,  // the name gives no format the copy can be written in, or writing failed
    };
    Status status = Status::NotSaved;
    bool bDecoded = false; // the copy was decoded and encoded again rather than taken from the file
    PublishedCopy placed;
};

// The clean copy of a listed picture that carries metadata, put in place under the first free
// of its names (PublishCopy: `chosen`, then what `choose` gives). The output format comes from
// the name: where FreeImage reads the name's extension as the lossless copy's format (JPEG or
// PNG), the copy is the lossless one (LosslessCopy). Otherwise, and where no lossless copy can be
// had (the walkers and the decoder refuse the file, or find nothing to leave out of it), the
// picture that `decoded` gives is stripped (StripMetadata) and saved in the name's format
// (SaveCleanImage), which fails for a name FreeImage knows no format of.
CleanCopyOutcome WriteCleanCopy(const std::string& path, const ChosenName& chosen,
                                const ChooseCopyName& choose, ImageDecoder& decoder,
                                ReadBuffer& buffer, const std::function<SharedPicture()>& decoded);

} // namespace Ombrelic
