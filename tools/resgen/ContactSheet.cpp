/*
 * Stacks the pictures in one column on a grey sheet, in list order, each under its caption line,
 * and ends with a row of assembled buttons. The first pass over the images only measures and the
 * second draws, so both must skip the same images and add the same heights. Entries and images are
 * matched by index, so there must be an entry for each image.
 */
#include "ContactSheet.h"

#include <algorithm>

#include <QPainter>

#include "Art.h"

namespace OmbrelicResGen
{

namespace
{

// Checkerboard, so magenta keys and white edges stand out.
void Checker(QPainter& p, const QRect& area)
{
    // A step of 8 in either direction raises (x + y) / 8 by one, so neighbouring squares alternate
    // whatever the corner of the area.
    for (int y = area.top(); y < area.bottom(); y += 8)
        for (int x = area.left(); x < area.right(); x += 8)
            p.fillRect(QRect(x, y, 8, 8).intersected(area),
                       ((x + y) / 8) % 2 ? QColor(200, 200, 200) : QColor(170, 170, 170));
}

// A paging button assembled from the three skin parts (frame 0) with its label, as code will.
QImage AssembledSkinButton(const QImage& middle, const QImage& left, const QImage& right, int frame,
                           const QString& label)
{
    const int width = 70;
    QImage button(width, 26, QImage::Format_RGB888);
    button.fill(Qt::white);
    QPainter p(&button);
    // The middle part holds one pixel column per frame, stretched here to the 58 pixels between
    // the two caps. The caps are 6 wide per frame, so frame 2 starts at x 12 in them.
    p.drawImage(QRect(6, 0, width - 12, 26), middle, QRect(frame, 0, 1, 26));
    p.drawImage(0, 0, left, frame * 6, 0, 6, 26);
    p.drawImage(width - 6, 0, right, frame * 6, 0, 6, 26);
    p.end();
    // Magenta goes by exact match, before the label is drawn, so blended text pixels are not
    // touched.
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < width; ++x)
            if (button.pixelColor(x, y) == Palette::kMagenta)
                button.setPixelColor(x, y, Qt::white);
    QPainter t(&button);
    // The pressed frame moves its label one pixel right and down.
    DrawCentredText(t, QRectF(frame == 2 ? 1 : 0, frame == 2 ? 1 : 0, width, 26), label, Dotum(11),
                    QColor(57, 57, 57));
    return button;
}

} // namespace

QImage ContactSheet(const std::vector<CatalogueEntry>& entries, const std::vector<QImage>& images,
                    int scale)
{
    const int margin = 12;
    const int captionHeight = 16;
    int width = 0;
    int height = margin;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i].width() > 400)
            continue; // the main window is looked at on its own
        width = std::max(width, images[i].width() * scale);
        // At scale 2 a picture 24 high adds 16 + 48 + 12 = 76.
        height += captionHeight + images[i].height() * scale + margin;
    }
    height += captionHeight + 26 * scale + margin;
    width += 2 * margin;

    QImage sheet(width, height, QImage::Format_RGB888);
    sheet.fill(QColor(236, 236, 236));
    QPainter p(&sheet);
    p.setFont(Dotum(12));
    int y = margin;
    const QImage* middle = nullptr;
    const QImage* left = nullptr;
    const QImage* right = nullptr;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QImage& image = images[i];
        // The parts are picked out before the width check, and the slash keeps a longer number
        // with the same ending from matching. The pointers stay valid because the vector is not
        // changed.
        if (entries[i].path.endsWith(QStringLiteral("/159.png")))
            middle = &image;
        if (entries[i].path.endsWith(QStringLiteral("/160.png")))
            left = &image;
        if (entries[i].path.endsWith(QStringLiteral("/161.png")))
            right = &image;
        if (image.width() > 400)
            continue;
        p.setPen(Qt::black);
        p.drawText(margin, y + 12,
                   QStringLiteral("%1  (%2 x %3)")
                       .arg(entries[i].caption)
                       .arg(image.width())
                       .arg(image.height()));
        y += captionHeight;
        const QRect target(margin, y, image.width() * scale, image.height() * scale);
        Checker(p, target);
        p.drawImage(target, image);
        y += target.height() + margin;
    }
    if (middle && left && right) {
        p.drawText(
            margin, y + 12,
            QStringLiteral("paging buttons assembled: normal, hover, pressed, checked, disabled"));
        y += captionHeight;
        for (int frame = 0; frame < 5; ++frame) {
            const QImage button =
                AssembledSkinButton(*middle, *left, *right, frame, QString::fromUtf8("다음페이지"));
            // Buttons 70 wide at steps of 76 leave a gap of 6, times the scale.
            p.drawImage(QRect(margin + frame * 76 * scale, y, button.width() * scale, 26 * scale),
                        button);
        }
    }
    return sheet;
}

} // namespace OmbrelicResGen
