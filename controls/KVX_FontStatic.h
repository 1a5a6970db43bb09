#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace KVX::KVX_Control
{

// A static text that paints itself with its own font, text colour and background. Whatever
// alignment it was given, the text is drawn left-aligned on one vertically centred line. A
// click on it is reported with clicked().
//
// The owner sets the font with SetFontStyle and the background through m_crBack and
// m_bUseBackColor; the text is the label's text (SetText also repaints at once).
class KVX_FontStatic : public QLabel
{
    Q_OBJECT

  public:
    // Flag bits of SetFontStyle.
    enum FontFlag : unsigned {
        FontBold = 0x01,
        FontItalic = 0x02,
        FontUnderline = 0x04,
        FontStrikeOut = 0x08,
        FontAntiAlias = 0x10,
    };

    explicit KVX_FontStatic(QWidget* parent = nullptr);
    explicit KVX_FontStatic(const QString& text, QWidget* parent = nullptr);
    ~KVX_FontStatic() override;

    // Face, height (> 0 cell height, < 0 character height, in pixels) and text colour. Each flag
    // bit that is present turns its attribute on; an absent bit never turns one off. Does not
    // repaint.
    void SetFontStyle(const QString& face, int height, const QColor& colour, unsigned flags);
    // Sets the text and repaints right away.
    void SetText(const QString& text);

    // The font the text is drawn with, made from the fields (weight 900 when bold).
    QFont TextFont() const;

    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    bool m_bStrikeOut = false;
    bool m_bAntiAlias = false;
    bool m_bUseBackColor = false; // fill with m_crBack instead of the button-face colour
    QString m_strFaceName = QStringLiteral("MS Sans Serif");
    QColor m_crText = QColor(0, 0, 0);
    QColor m_crBack = QColor(255, 255, 255);
    int m_nFontHeight = 8;
    QString m_strText; // the last text given to SetText

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool m_bPressed = false;
};

} // namespace KVX::KVX_Control
