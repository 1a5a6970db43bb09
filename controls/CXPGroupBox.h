#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QString>

namespace KVX::KVX_Control
{

// A group box with a rounded frame in its own colour and a caption on its own background. The
// frame stops at both ends of the caption; the inside is not filled, so the page shows through.
// The caption is its own caption when set, else the title with one blank on each side.
class CXPGroupBox : public QGroupBox
{
    Q_OBJECT

  public:
    enum CaptionAlignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

    explicit CXPGroupBox(QWidget* parent = nullptr);
    explicit CXPGroupBox(const QString& title, QWidget* parent = nullptr);
    ~CXPGroupBox() override;

    // Each setter that changes something repaints the box and its area of the parent.
    virtual void SetBorderColor(const QColor& colour);
    virtual void SetCaptionTextColor(const QColor& colour);
    // Caption background and client background.
    virtual void SetBackgroundColor(const QColor& colour);
    // charset is kept with the face; the face decides the glyphs here.
    virtual void SetFontName(const QString& face, int charset = 0);
    virtual void SetFontSize(int points);
    virtual void SetFontBold(bool bold);
    // Where the caption stands on the top edge.
    void SetCaptionAlignment(CaptionAlignment alignment);
    // A caption of its own instead of the title.
    void SetCaption(const QString& caption);

    QColor GetBorderColor() const { return m_crBorder; }
    QColor GetCaptionTextColor() const { return m_crCaptionText; }
    QColor GetCaptionBackColor() const { return m_crCaptionBack; }
    QColor GetClientBackColor() const { return m_crClientBack; }
    CaptionAlignment GetCaptionAlignment() const { return m_nAlignment; }
    QString GetCaption() const { return m_strCaption; }
    // The caption font as described (face, character height in pixels when negative, weight)
    // and the font made from it.
    QString GetFontName() const { return m_strFaceName; }
    int GetCharSet() const { return m_nCharSet; }
    int GetFontHeight() const { return m_nFontHeight; }
    int GetFontWeight() const { return m_nFontWeight; }
    const QFont& GetCaptionFont() const { return m_font; }

    // The caption as drawn and its rectangle in the box (empty without a caption).
    QString DisplayCaption() const;
    QRect CaptionRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Makes the caption font from its description, unless it already was.
    void SetCaptionFont(const QString& face, int charset, int height, int weight);
    void Redraw();

    QString m_strCaption;
    QColor m_crBorder;
    QColor m_crCaptionBack;
    QColor m_crClientBack;
    QColor m_crCaptionText;
    CaptionAlignment m_nAlignment = AlignLeft;
    QString m_strFaceName;
    int m_nFontHeight = 0;
    int m_nFontWeight = 400;
    int m_nCharSet = 0;
    QFont m_font;
    bool m_bFontMade = false; // m_font is made from the description, not the widget's font
};

} // namespace KVX::KVX_Control
