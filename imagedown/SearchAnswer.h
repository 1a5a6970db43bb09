#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imagedown/ImageDown.h"

namespace Ombrelic
{

// One usable hit: its record and the address of its preview (empty when the hit has none).
struct SearchHit {
    _IMAGEDOWN record;
    std::string strPreviewURL;
};

// What a readable answer yields.
struct SearchAnswer {
    std::int32_t nTotal = 0;     // "total"
    std::int32_t nHitCount = 0;  // elements of "hits", the unusable ones included
    std::vector<SearchHit> hits; // the usable hits in answer order; hit k becomes record k
};

// Walks a search answer (jsoncpp, strict: one JSON document and nothing after it). Nothing
// when the text is no JSON document or its root is not an object.
//
// Only the members named in _IMAGEDOWN, "total", "hits" and "previewURL" are read. "hits" that
// is missing or no array counts as no hits; of a longer array only the first 60 elements (the
// hits of one page) are walked. An element of "hits" that is neither an object nor
// null is skipped; null counts as an object without members. A member that is missing or of
// another JSON type reads as 0 or the empty text, and the other members are still read; a
// number is read when it is an integer, or a fraction (truncated), within the 32-bit range.
std::optional<SearchAnswer> ParseSearchAnswer(const std::string& text);

} // namespace Ombrelic
