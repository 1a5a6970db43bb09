#pragma once

#include <string>

#include "imageio/PublishCopy.h"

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

// The same checks and encoding into `file`, without putting it in place: the caller commits it
// to strOutputName (after reading it back, say) or drops it. True when every byte is written.
bool WriteCleanImage(TemporaryOutputFile& file, FIBITMAP* bitmap, const std::string& strOutputName);

} // namespace Ombrelic
