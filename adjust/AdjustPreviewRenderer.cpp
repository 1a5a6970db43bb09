/*
 * Renders the live preview in two stages from one reduced source copy: flip and rotation go into a
 * kept bitmap, and the tones go onto a fresh copy of it at each call. SetSource has to succeed
 * before Render gives a picture.
 */
#include "AdjustPreviewRenderer.h"

#include "adjust/AdjustChain.h"
#include "adjust/PreviewCopy.h"

namespace Ombrelic
{

AdjustPreviewRenderer::AdjustPreviewRenderer(int nBoxWidth, int nBoxHeight)
    : m_nBoxWidth(nBoxWidth), m_nBoxHeight(nBoxHeight)
{
}

bool AdjustPreviewRenderer::SetSource(FIBITMAP* bitmap)
{
    // Dropping the old source also drops its turned copy; otherwise Render with an unchanged
    // geometry would go on showing the previous image.
    Clear();
    m_source = MakePreviewCopy(bitmap, m_nBoxWidth, m_nBoxHeight);
    return HasSource();
}

void AdjustPreviewRenderer::Clear()
{
    m_source.reset();
    m_transformed.reset();
    m_bGeometryValid = false;
}

FreeImageBitmap AdjustPreviewRenderer::RenderPlain(bool bFlip) const
{
    FreeImageBitmap copy = CopyWholeBitmap(m_source.get());
    if (copy && bFlip)
        FreeImage_FlipHorizontal(copy.get());
    return copy;
}

FreeImageBitmap AdjustPreviewRenderer::Render(const AdjustSettings& settings)
{
    if (!m_source)
        return nullptr;
    // The angle matters only while the rotation is on.
    const Geometry geometry{settings.bFlip, settings.bRotate,
                            settings.bRotate ? settings.dAngle : 0.0};
    if (!m_bGeometryValid || geometry != m_geometry) {
        m_transformed = PrepareWorkingBitmap(m_source.get(), false, geometry.bFlip,
                                             geometry.bRotate, geometry.dAngle);
        m_geometry = geometry;
        // A failure is not kept, so a passing lack of memory is not remembered.
        m_bGeometryValid = static_cast<bool>(m_transformed);
    }
    // The tones change a copy, so m_transformed stays untoned and one slider step does not add to
    // the last.
    FreeImageBitmap rendered = CopyWholeBitmap(m_transformed.get());
    ToneBitmap(rendered.get(), settings.dGamma, settings.dBrightness, settings.dContrast);
    return rendered;
}

} // namespace Ombrelic
