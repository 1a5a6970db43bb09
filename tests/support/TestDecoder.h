#pragma once

#include "decoder/InProcessDecoder.h"
#include "decoder/SandboxDecoder.h"

namespace OmbrelicTest
{

// The in-process decoder, for tests of what comes after decoding (link decoder_core). Its
// bitmaps keep their metadata, so removal is still tested on real metadata.
inline Ombrelic::InProcessDecoder& TestDecoder()
{
    static Ombrelic::InProcessDecoder decoder;
    return decoder;
}

#ifdef OMBRELIC_DECODER
// Options for a sandboxed decoder that starts the helper built with the tests (the test folder
// defines OMBRELIC_DECODER as the helper's path).
inline Ombrelic::SandboxDecoder::Options HelperOptions()
{
    Ombrelic::SandboxDecoder::Options options;
    options.helperPath = OMBRELIC_DECODER;
    return options;
}
#endif

} // namespace OmbrelicTest
