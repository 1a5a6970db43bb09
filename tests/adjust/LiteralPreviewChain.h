#pragma once

#include <FreeImage.h>

#include "adjust/AdjustSettings.h"
#include "model/FreeImageBitmap.h"

namespace OmbrelicTest
{

// The preview chain spelled out from the chain's own steps at whatever size the source has: a
// copy, flipped, rotated, then toned. No crop and no metadata removal; the source is not changed.
// What the preview renderer gives is compared with it.
Ombrelic::FreeImageBitmap LiteralPreviewChain(FIBITMAP* source,
                                              const Ombrelic::AdjustSettings& settings);

} // namespace OmbrelicTest
