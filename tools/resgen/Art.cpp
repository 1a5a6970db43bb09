#include "Art.h"

#include <cmath>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

namespace OmbrelicResGen
{

namespace
{

const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/unfonts-core/UnDotum.ttf",
    "/usr/share/fonts/truetype/unfonts-core/UnDotumBold.ttf",
};

void LoadFontFiles()
{
    // The static initialiser runs once per process, so later calls to Dotum do not register the
    // files again. A file that cannot be loaded is passed over here and shows up in
    // DotumAvailable.
    static const bool loaded = [] {
        for (const char* file : kFontFiles)
            QFontDatabase::addApplicationFont(QString::fromUtf8(file));
        return true;
    }();
    (void)loaded;
}

int g_scale = 1;

} // namespace

int Scale()
{
    return g_scale;
}

void SetScale(int scale)
{
    g_scale = scale;
}

QImage Blank(int width, int height, QImage::Format format)
{
    QImage image(width * g_scale, height * g_scale, format);
    image.setDevicePixelRatio(g_scale);
    return image;
}

void SetLogicalPixel(QImage& image, int x, int y, const QColor& colour)
{
    for (int dy = 0; dy < g_scale; ++dy)
        for (int dx = 0; dx < g_scale; ++dx)
            image.setPixelColor(x * g_scale + dx, y * g_scale + dy, colour);
}

QRect DeviceRect(int x, int y, int width, int height)
{
    return QRect(x * g_scale, y * g_scale, width * g_scale, height * g_scale);
}

QFont Dotum(int pixelSize, bool bold)
{
    LoadFontFiles();
    QFont font(QStringLiteral("UnDotum"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

bool DotumAvailable()
{
    // Qt silently picks another font when the family is missing, so the test asks for the font
    // actually resolved, not the one requested.
    return QFontInfo(Dotum(12)).family().contains(QStringLiteral("UnDotum"), Qt::CaseInsensitive);
}

QImage Canvas(int width, int height)
{
    QImage image = Blank(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage ToOpaque(const QImage& canvas, const QColor& background)
{
    QImage out(canvas.size(), QImage::Format_RGB888);
    out.setDevicePixelRatio(canvas.devicePixelRatio());
    out.fill(background);
    QPainter painter(&out);
    painter.drawImage(0, 0, canvas);
    return out;
}

QImage ToKeyed(const QImage& canvas, const QColor& seenOn)
{
    // Alpha runs from 0 to 255: a pixel at 23 becomes the key colour, one at 24 keeps its blended
    // colour.
    const QImage source = canvas.convertToFormat(QImage::Format_ARGB32);
    QImage out = ToOpaque(canvas, seenOn);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (qAlpha(source.pixel(x, y)) < 24)
                out.setPixelColor(x, y, Palette::kMagenta);
    return out;
}

QColor Mix(const QColor& a, const QColor& b, double t)
{
    // Mixed in double, handed to Qt's float channels.
    const auto channel = [t](float from, float to) {
        return static_cast<float>(from + (to - from) * t);
    };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

void DrawCentredText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                     const QColor& colour)
{
    const QFontMetricsF metrics(font);
    // Centre on the visible ink of the glyphs rather than the advance and line box (bearings
    // would push the label off centre), and snap to whole pixels so the strokes stay sharp.
    const QRectF ink = metrics.tightBoundingRect(text);
    // In a box 26 high at top 0, ink 10 high that starts 9 above the baseline gives 8 + 9 = 17, so
    // the ink fills rows 8 to 17.
    const double x = std::round(box.left() + (box.width() - ink.width()) / 2.0 - ink.left());
    const double baseline = std::round(box.top() + (box.height() - ink.height()) / 2.0 - ink.top());
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(x, baseline), text);
    painter.restore();
}

} // namespace OmbrelicResGen
