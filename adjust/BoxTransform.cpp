#include "BoxTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Ombrelic
{

namespace
{

constexpr double kDegree = std::numbers::pi / 180.0;

struct Point {
    double x;
    double y;
};

// The upright box of the points.
PictureBox Around(std::int64_t nClass, const std::array<Point, 4>& points)
{
    PictureBox box{nClass, points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// The box of `rect` scaled back to width x height, as FreeImage_RescaleRect does with it.
PictureBox ScaleBack(const PictureBox& box, double left, double top, double right, double bottom,
                     int width, int height)
{
    const double sx = static_cast<double>(width) / (right - left);
    const double sy = static_cast<double>(height) / (bottom - top);
    return {box.nClass, (box.left - left) * sx, (box.top - top) * sy, (box.right - left) * sx,
            (box.bottom - top) * sy};
}

// Half sizes (x, y) of the largest upright rectangle inside one of half sizes (a, b) turned by an
// angle with |sin| s and cos c: its corners keep x c + y s <= a and x s + y c <= b. The best one
// on either line alone, when it keeps the other, or the one on both.
Point LargestInside(double a, double b, double s, double c)
{
    Point best{0.0, 0.0};
    const auto consider = [&](double x, double y) {
        const double slack = 1e-9 * (a + b);
        if (x <= 0 || y <= 0 || x * c + y * s > a + slack || x * s + y * c > b + slack)
            return;
        if (x * y > best.x * best.y)
            best = {x, y};
    };
    if (s < 1e-12)
        return {a, b};
    consider(a / (2 * c), a / (2 * s));
    consider(b / (2 * s), b / (2 * c));
    const double det = c * c - s * s;
    if (std::abs(det) > 1e-12)
        consider((a * c - b * s) / det, (b * c - a * s) / det);
    return best;
}

} // namespace

double PictureBox::Area() const
{
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0.0;
}

UprightRect FillCropRect(int width, int height, double dAngle)
{
    const double turn = std::fmod(std::abs(dAngle), 180.0);
    const double folded = turn > 90.0 ? 180.0 - turn : turn; // the same rectangle every half turn
    const double s = std::sin(folded * kDegree);
    const double c = std::cos(folded * kDegree);
    const double cx = width * 0.5;
    const double cy = height * 0.5;
    const Point half = LargestInside(cx, cy, s, c);
    const double margin = folded == 0.0 ? 0.0 : 0.5;
    UprightRect rect{static_cast<int>(std::ceil(cx - half.x + margin)),
                     static_cast<int>(std::ceil(cy - half.y + margin)),
                     static_cast<int>(std::floor(cx + half.x - margin)),
                     static_cast<int>(std::floor(cy + half.y - margin))};
    // At least the middle pixel.
    if (rect.right <= rect.left) {
        rect.left = std::max(0, width / 2 - (width > 1 ? 1 : 0));
        rect.right = std::min(width, rect.left + std::min(width, 2));
    }
    if (rect.bottom <= rect.top) {
        rect.top = std::max(0, height / 2 - (height > 1 ? 1 : 0));
        rect.bottom = std::min(height, rect.top + std::min(height, 2));
    }
    return rect;
}

PictureBox MoveBox(const PictureBox& box, const BoxChain& chain)
{
    const double w = chain.width;
    const double h = chain.height;
    PictureBox moved = box;
    if (chain.bFlip)
        moved = {box.nClass, w - box.right, box.top, w - box.left, box.bottom};
    if (chain.bRotate) {
        // Counter-clockwise on the screen, y downwards: the upper right turns upwards.
        const double s = std::sin(chain.dAngle * kDegree);
        const double c = std::cos(chain.dAngle * kDegree);
        const double cx = w * 0.5;
        const double cy = h * 0.5;
        const auto turn = [&](double x, double y) {
            const double dx = x - cx;
            const double dy = y - cy;
            return Point{cx + dx * c + dy * s, cy - dx * s + dy * c};
        };
        moved =
            Around(box.nClass, {turn(moved.left, moved.top), turn(moved.right, moved.top),
                                turn(moved.left, moved.bottom), turn(moved.right, moved.bottom)});
        if (chain.fill == RotateFill::Crop) {
            const UprightRect r = FillCropRect(chain.width, chain.height, chain.dAngle);
            moved = ScaleBack(moved, r.left, r.top, r.right, r.bottom, chain.width, chain.height);
        }
    }
    if (chain.nCrop > 0)
        moved = ScaleBack(moved, chain.nCrop, chain.nCrop, w - chain.nCrop, h - chain.nCrop,
                          chain.width, chain.height);
    return moved;
}

PictureBox ClipBox(const PictureBox& box, int width, int height)
{
    const auto clip = [](double v, int limit) { return std::clamp(v, 0.0, double(limit)); };
    return {box.nClass, clip(box.left, width), clip(box.top, height), clip(box.right, width),
            clip(box.bottom, height)};
}

MovedBoxes MoveBoxes(const std::vector<PictureBox>& boxes, const BoxChain& chain,
                     double dMinVisible)
{
    MovedBoxes result;
    for (const PictureBox& box : boxes) {
        MovedBox one;
        one.source = box;
        const PictureBox moved = MoveBox(ClipBox(box, chain.width, chain.height), chain);
        one.moved = ClipBox(moved, chain.width, chain.height);
        const double area = moved.Area();
        one.dVisible = area > 0 ? std::min(1.0, one.moved.Area() / area) : 0.0;
        (one.moved.Area() > 0 && one.dVisible >= dMinVisible ? result.kept : result.dropped)
            .push_back(std::move(one));
    }
    return result;
}

} // namespace Ombrelic
