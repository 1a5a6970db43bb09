#pragma once

#include "imagedown/PreviewDecoder.h"
#include "model/ImageDecoder.h"

namespace Ombrelic
{

// The search run's preview decoder backed by a picture decoder (the program's sandboxed one):
// the bytes go to decoder.DecodePreview for a tile (kTileSize) and its bitmap comes back: a JPEG
// read at a reduced scale, and nothing for a preview past the preview bound, however small its
// file. That decoder takes JPEG and PNG only, so a preview in any other format (a GIF among
// them) gives a white tile.
//
// The format the preview's address names still counts, as it always has: bytes that are not
// of that format (PNG bytes behind a ".jpg" address) are refused without being decoded;
// FIF_UNKNOWN leaves the choice to the decoder. The decoder must outlive the result.
PreviewDecoder MakePreviewDecoder(ImageDecoder& decoder);

} // namespace Ombrelic
