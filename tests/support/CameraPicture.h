#pragma once

#include "model/FreeImageBitmap.h"

namespace OmbrelicTest
{

// A 24-bit photo-like picture of `width` x `height`: colour gradients, a disc, a bar and fine
// grain, so that it costs a JPEG encoder what a camera photo costs (the grain is what makes a
// second encoding at another quality grow).
Ombrelic::FreeImageBitmap CameraPicture(unsigned width, unsigned height);

} // namespace OmbrelicTest
