#pragma once

#include <memory>
#include <optional>
#include <string>

#include "imageio/PublishCopy.h"
#include "model/FreeImageBitmap.h"

#include <FreeImage.h>

namespace Ombrelic
{

// Writes a cleaned copy to strOutputName in the format that the name's extension gives. False,
// in this order of checks, for a null bitmap, a name whose extension FreeImage does not know, a
// format FreeImage cannot write, a colour depth the format cannot take (16-bit grey, 48- and
// 64-bit colour are checked by their image type), or a failed write. The file is saved with the
// format's default flags and appears whole or not at all; an existing file of that name is
// replaced.
bool SaveCleanImage(FIBITMAP* bitmap, const std::string& strOutputName);

// The same checks and encoding, put in place under a name that is free (PublishCopy): `chosen`
// first, the next `choose` gives when another writer took it meanwhile. The format is the one
// the first name's extension gives; every later name has the same extension.
PublishedCopy SaveCleanImage(FIBITMAP* bitmap, const ChosenName& chosen,
                             const ChooseCopyName& choose);

// A cleaned copy encoded before its name is chosen, so that copies can be encoded on several
// threads and still take their names in order: the checks and encoding of SaveCleanImage, into a
// temporary file beside `strFormatName` (whose folder and extension every name it may later take
// shares), flushed to disk. `file` is null when it could not be written, and `reason` says why.
struct EncodedCleanImage {
    std::unique_ptr<TemporaryOutputFile> file;
    std::string reason;
};
EncodedCleanImage EncodeCleanImage(FIBITMAP* bitmap, const std::string& strFormatName);

// The format a cleaned copy of that name is written in (its extension's), or FIF_UNKNOWN. Safe to
// call from several threads.
FREE_IMAGE_FORMAT CleanCopyFormatOfName(const std::string& strOutputName);

// The checks and encoding of SaveCleanImage in `format`, into memory: the copy's bytes, or nothing
// when the format cannot take the bitmap (SaveCleanImage's checks) or the encoder fails. The
// bitmap is given up to it, so that it is let go of with the encoding.
std::optional<std::string> EncodeCleanImageBytes(FreeImageBitmap bitmap, FREE_IMAGE_FORMAT format);

// The same checks and encoding written through `io` to `handle` (a stream that the encoder may
// seek in). False when the format cannot take the bitmap or the encoder fails, a failed write
// among others.
bool EncodeCleanImageTo(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, FreeImageIO& io,
                        fi_handle handle);

// A copy encoded elsewhere (EncodeCleanImageBytes, in the decoder) made an EncodedCleanImage: the
// bytes in a temporary file beside `strFormatName`, flushed to disk; nothing for bytes gives the
// encoder's refusal.
EncodedCleanImage WriteEncodedCleanImage(const std::optional<std::string>& bytes,
                                         const std::string& strFormatName);

// Puts an encoded copy in place as SaveCleanImage would have: a refused `chosen` gives its
// reason, a copy that could not be encoded the encoder's, else PublishCopy.
PublishedCopy PlaceCleanImage(EncodedCleanImage& encoded, const ChosenName& chosen,
                              const ChooseCopyName& choose);

} // namespace Ombrelic
