#pragma once

#include <FreeImage.h>

namespace Ombrelic
{

// Peak signal-to-noise ratio in decibels between two images of the same size, over their red,
// green and blue samples as 24-bit colour: 10 log10(255^2 / mean squared difference). Infinity
// for identical pixels; a negative value when the sizes differ, an image is null or cannot be
// converted. The preview checks use it to compare a reduced preview with the full-size chain
// reduced the same way; 30 dB and more is the same picture to the eye.
double BitmapPsnr(FIBITMAP* a, FIBITMAP* b);

} // namespace Ombrelic
