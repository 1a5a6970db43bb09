#pragma once

#include <FreeImage.h>

#include "adjust/AdjustSettings.h"
#include "model/FreeImageBitmap.h"

namespace Ombrelic
{

// The variant page's live preview. When an image becomes current the renderer makes one
// preview-sized copy of it (MakePreviewCopy for the box it was made for) and from then on runs the
// preview chain (copy, flip, rotation, gamma, brightness, contrast) on that copy only, so a slider
// step costs a few milliseconds even for a 12-megapixel photo. What it gives is the full-size
// preview chain fitted into the box, up to the reduction's rounding. The flipped and rotated copy
// is kept while flip, rotation and angle stay the same, so a tone slider step only redoes the
// tones.
//
// Everything it hands out is a new bitmap that the caller owns and may give to the preview box
// (FreeImage_GetInfo, FreeImage_GetBits). One thread at a time.
class AdjustPreviewRenderer
{
  public:
    // The preview box of the variant page: 184 x 122 dialog units of an 8-point template font.
    static constexpr int kBoxWidth = 276;
    static constexpr int kBoxHeight = 198;

    explicit AdjustPreviewRenderer(int nBoxWidth = kBoxWidth, int nBoxHeight = kBoxHeight);

    // Makes the preview copy of the bitmap of the image that became current; the bitmap is only
    // read and may go away afterwards. False, holding nothing, for null or when the copy fails.
    bool SetSource(FIBITMAP* bitmap);
    // Drops the preview copy (no image current).
    void Clear();
    bool HasSource() const { return static_cast<bool>(m_source); }

    // The preview copy itself (null when none), for the size it was made at.
    FIBITMAP* Source() const { return m_source.get(); }

    // The preview unaltered, or merely flipped: what the page shows when an image becomes current,
    // after the default button, and on a flip change before any slider moved.
    FreeImageBitmap RenderPlain(bool bFlip) const;

    // The preview chain with these values (the crop is not shown). Null when there is no source or
    // the chain gives no bitmap (a format the rotation cannot take): the page's box then holds
    // nothing, as with the full-size chain.
    FreeImageBitmap Render(const AdjustSettings& settings);

  private:
    struct Geometry {
        bool bFlip = false;
        bool bRotate = false;
        double dAngle = 0.0;
        bool operator==(const Geometry&) const = default;
    };

    int m_nBoxWidth;
    int m_nBoxHeight;
    FreeImageBitmap m_source;
    // The source flipped and rotated for m_geometry, valid while m_bGeometryValid.
    FreeImageBitmap m_transformed;
    Geometry m_geometry;
    bool m_bGeometryValid = false;
};

} // namespace Ombrelic
