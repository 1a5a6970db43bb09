#pragma once

#include <optional>
#include <string>

#include "model/ImageDecoder.h"

namespace Ombrelic::Cli
{

// The largest difference between two samples of a lossless copy turned by a transform of its
// compressed data and the source's decoded pixels turned: the transform moves the same
// coefficients, but decoding them in another order rounds otherwise (a few steps at most).
constexpr int kTurnedSampleTolerance = 8;

// The largest difference of any sample of two bitmaps, or nothing when their type, depth or size
// differ.
std::optional<int> LargestSampleDifference(FIBITMAP* a, FIBITMAP* b);

// Reads a copy without metadata (`copy`, written from `made`, the copy of `source`) back through
// the decoder: it must carry no metadata segment or chunk and no tag, and it must decode. A
// lossless copy must decode to exactly the source's pixels as the decoder shows them (upright);
// one turned by a lossless transform within kTurnedSampleTolerance of them. A re-encoded copy
// must have the source's upright size. The reason it fails, or nothing.
std::optional<std::string> CopyProblem(ImageDecoder& decoder, const std::string& source,
                                       const std::string& copy, const FileCopy& made);

} // namespace Ombrelic::Cli
