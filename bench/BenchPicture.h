#pragma once

#include <vector>

#include "model/FreeImageBitmap.h"

namespace OmbrelicBench
{

// A 24-bit photo-like picture: smooth colour gradients, a disc, a bar and fine grain of
// -grain .. grain drawn from a generator seeded with `seed`, so that it costs the chain and a
// JPEG encoder what a camera photo costs.
Ombrelic::FreeImageBitmap PhotoLikePicture(int width, int height, unsigned seed, int grain);

// The middle of the values (the mean of the two middle ones for an even count).
double Median(std::vector<double> values);

} // namespace OmbrelicBench
