#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "imagedown/PreviewDecoder.h"
#include "model/FreeImageBitmap.h"
#include "platform/HttpSession.h"

namespace Ombrelic
{

// The tile of one hit from the fetched bytes of its preview (nothing when it could not be
// fetched): the bytes are decoded by `decoder` in the format that the preview's address names,
// and the result is drawn into a MakeThumbnailTile. A preview that is missing or does not
// decode, or a decoder that fails by throwing, leaves the tile white with its frame.
FreeImageBitmap MakeTileFromPreview(const std::optional<std::string>& bytes,
                                    const std::string& previewUrl, const PreviewDecoder& decoder);

// The tile of one hit, fetched on the session (FetchPreview) and made as above. The search run
// fetches the previews of a page side by side instead and uses MakeTileFromPreview.
FreeImageBitmap LoadThumbnail(HttpSession& session, const std::string& previewUrl,
                              const PreviewDecoder& decoder, std::stop_token stop = {});

} // namespace Ombrelic
