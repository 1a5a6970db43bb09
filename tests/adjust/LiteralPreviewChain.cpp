#include "LiteralPreviewChain.h"

#include "adjust/AdjustChain.h"

namespace OmbrelicTest
{

Ombrelic::FreeImageBitmap LiteralPreviewChain(FIBITMAP* source,
                                              const Ombrelic::AdjustSettings& settings)
{
    Ombrelic::FreeImageBitmap working = Ombrelic::FlipAndRotate(
        Ombrelic::CopyWholeBitmap(source), settings.bFlip, settings.bRotate, settings.dAngle);
    Ombrelic::ToneBitmap(working.get(), settings.dGamma, settings.dBrightness, settings.dContrast);
    return working;
}

} // namespace OmbrelicTest
