#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace KVX::KVX_Control
{

// A static text that paints itself with its own font, text colour and background. Whatever
// alignment it was given, the text is drawn left-aligned on one vertically centred line. A
// click on it is reported with clicked(); a double click is reported once.
//
// The owner sets the font with SetFontStyle and the background with SetBackColor and
// SetUseBackColor; the text is the label's text (SetText also repaints at once).
class KVX_FontStatic : public QLabel
{
    Q_OBJECT

  public:
    // Flag bits of SetFontStyle. Bits that are not named here have no effect.
    enum FontFlag : unsigned {
        FontBold = 0x01,
        FontItalic = 0x02,
        FontUnderline = 0x04,
        FontStrikeOut = 0x08,
        FontAntiAlias = 0x10,
        // Set in every flag word the pages give their labels; it turns no attribute on.
        FontLabel = 0x40,
    };
    // The two flag words of the pages' labels: plain notes, and bold labels and values.
    static constexpr unsigned PlainLabel = FontLabel;
    static constexpr unsigned BoldLabel = FontLabel | FontBold;

    explicit KVX_FontStatic(QWidget* parent = nullptr);
    explicit KVX_FontStatic(const QString& text, QWidget* parent = nullptr);
    ~KVX_FontStatic() override;

    // Face, height (> 0 cell height, < 0 character height, in pixels) and text colour. Each flag
    // bit that is present turns its attribute on; an absent bit never turns one off.
    void SetFontStyle(const QString& face, int height, const QColor& colour, unsigned flags);
    // Sets the text and repaints right away, even while the label's own updates are held back.
    void SetText(const QString& text);

    QString GetFaceName() const { return m_strFaceName; }
    int GetFontHeight() const { return m_nFontHeight; }
    QColor GetTextColor() const { return m_crText; }
    bool IsBold() const { return m_nStyle & FontBold; }
    bool IsItalic() const { return m_nStyle & FontItalic; }
    bool IsUnderline() const { return m_nStyle & FontUnderline; }
    bool IsStrikeOut() const { return m_nStyle & FontStrikeOut; }
    bool IsAntiAlias() const { return m_nStyle & FontAntiAlias; }
    // The font the text is drawn with, made from the style (weight 900 when bold).
    const QFont& TextFont() const { return m_font; }

    // The background: BackColor when UseBackColor is set, else the palette's button colour.
    QColor GetBackColor() const { return m_crBack; }
    void SetBackColor(const QColor& colour);
    bool UsesBackColor() const { return m_bUseBackColor; }
    void SetUseBackColor(bool use);

    // The last text given to SetText.
    QString GetLastText() const { return m_strText; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void CreateTextFont();

    static constexpr unsigned kAttributeBits =
        FontBold | FontItalic | FontUnderline | FontStrikeOut | FontAntiAlias;

    unsigned m_nStyle = 0; // the attribute bits turned on so far
    bool m_bUseBackColor;
    QString m_strFaceName;
    QColor m_crText;
    QColor m_crBack;
    int m_nFontHeight;
    QString m_strText;
    QFont m_font; // made from the style fields whenever they change
    bool m_bPressed = false;
};

} // namespace KVX::KVX_Control
