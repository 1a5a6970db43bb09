#pragma once

#include <cstdint>
#include <vector>

namespace Ombrelic
{

// Boxes of a labelled picture as the chain of a copy moves them. Coordinates are in pixels of the
// picture, x to the right and y downwards from the top-left corner; a pixel (i, j) covers
// [i, i + 1] x [j, j + 1]. No pixel is touched here: this is the geometry the image steps follow.

struct PictureBox {
    std::int64_t nClass = 0;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    double Area() const; // 0 for an empty box
    bool operator==(const PictureBox&) const = default;
};

// A rectangle of whole pixels, right and bottom excluded.
struct UprightRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const UprightRect&) const = default;
};

// What a rotated copy does with the corners the turn uncovers.
enum class RotateFill {
    Mirror, // the chain's own: the library fills them by mirroring
    Crop,   // the largest upright rectangle inside the turned picture, scaled back to full size
};

// The largest upright rectangle (by area) inside a width x height picture turned by dAngle
// degrees about its centre, in whole pixels with half a pixel to spare at each side, centred.
// The whole picture for 0 degrees; never empty for a picture of at least 2 x 2 pixels.
UprightRect FillCropRect(int width, int height, double dAngle);

// One copy's chain as far as it moves boxes, in its order: flip, rotation about the centre,
// the fill crop (only for a rotated copy with RotateFill::Crop), the edge crop scaled back.
struct BoxChain {
    int width = 0; // of the picture, which every step keeps
    int height = 0;
    bool bFlip = false;
    bool bRotate = false;
    double dAngle = 0.0; // degrees, counter-clockwise on the screen, as FreeImage_RotateEx turns
    RotateFill fill = RotateFill::Mirror;
    int nCrop = 0; // pixels from every edge
};

// The box moved by the chain, not clipped: a rotated box becomes the upright box of its four
// turned corners.
PictureBox MoveBox(const PictureBox& box, const BoxChain& chain);

// `box` limited to the width x height picture (possibly empty).
PictureBox ClipBox(const PictureBox& box, int width, int height);

struct MovedBox {
    PictureBox source;     // as given
    PictureBox moved;      // in the copy, clipped to it
    double dVisible = 0.0; // the share of the moved box's area inside the copy, 0 .. 1
};

struct MovedBoxes {
    std::vector<MovedBox> kept;
    std::vector<MovedBox> dropped; // less than the minimum share left, or no area at all
};

// Every box clipped to the picture, moved, clipped to the copy; one with less than dMinVisible
// of its (moved) area inside the copy, or with nothing left, is dropped, the others kept, each
// list in the given order.
MovedBoxes MoveBoxes(const std::vector<PictureBox>& boxes, const BoxChain& chain,
                     double dMinVisible);

} // namespace Ombrelic
