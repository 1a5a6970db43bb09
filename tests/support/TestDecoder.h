#pragma once

#include "decoder/InProcessDecoder.h"

namespace OmbrelicTest
{

// The in-process decoder, for tests of what comes after decoding (link decoder_core). Its
// bitmaps keep their metadata, so removal is still tested on real metadata.
inline Ombrelic::InProcessDecoder& TestDecoder()
{
    static Ombrelic::InProcessDecoder decoder;
    return decoder;
}

} // namespace OmbrelicTest
