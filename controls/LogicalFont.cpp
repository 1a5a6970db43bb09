/*
 * Builds a QFont from a logical description, registering the face substitutions on the way and
 * searching for the pixel size when a cell height is given.
 */
#include "controls/LogicalFont.h"

#include <QFontMetrics>

namespace KVX::KVX_Draw
{

void InstallFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("돋움"), QStringLiteral("UnDotum"));
    QFont::insertSubstitution(QStringLiteral("Dotum"), QStringLiteral("UnDotum"));
    QFont::insertSubstitution(QStringLiteral("MS Shell Dlg"), QStringLiteral("UnDotum"));
}

QFont MakeLogicalFont(const QString& face, int height, int weight, bool italic, bool underline)
{
    InstallFontSubstitutions();
    QFont font(face);
    font.setWeight(static_cast<QFont::Weight>(qBound(100, weight, 900)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // Largest pixel size whose cell (ascent + descent) still fits the asked height.
        int size = height;
        // For a height of 16, if sizes 16, 15 and 14 give cells of 19, 18 and 17 and size 13 gives
        // 16, the search stops at 13. It ends at size 1 unmeasured, so the size never reaches
        // zero.
        for (; size > 1; --size) {
            font.setPixelSize(size);
            const QFontMetrics metrics(font);
            if (metrics.ascent() + metrics.descent() <= height)
                break;
        }
        font.setPixelSize(size);
    }
    return font;
}

} // namespace KVX::KVX_Draw
