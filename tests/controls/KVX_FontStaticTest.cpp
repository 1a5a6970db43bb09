/*
 * Checks a text label with its own font, colours and repaint rules. Its look is tested by
 * rendering it into an image and measuring the ink, meaning the pixels that differ from the
 * background. Its repaint rules are tested with a subclass that counts paint events, on windows
 * that have really been exposed. The remaining tests cover the defaults, how style flags add up
 * over several calls, literal ampersands and what counts as a click.
 */
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ListsPixels.h"
#include "controls/KVX_FontStatic.h"

using KVX::KVX_Control::KVX_FontStatic;
using namespace ListsPixels;

namespace
{

const QColor kWhite(255, 255, 255);

// A page label as the pages set one up: "돋움", height 11, white background.
void SetUpLabel(KVX_FontStatic& label, unsigned flags, const QColor& colour = QColor(0, 0, 0))
{
    // The back colour takes effect only together with SetUseBackColor(true), so both are set. The
    // ink measurements need this known white behind the text.
    label.SetFontStyle(QStringLiteral("돋움"), 11, colour, flags);
    label.SetBackColor(kWhite);
    label.SetUseBackColor(true);
}

QImage Render(KVX_FontStatic& label, const QSize& size)
{
    // grab() paints the widget without showing it, so the size has to be set beforehand.
    label.resize(size);
    return label.grab().toImage();
}

// Counts its own paints, to see whether a repaint happened at once.
class CountingStatic : public KVX_FontStatic
{
  public:
    using KVX_FontStatic::KVX_FontStatic;
    // Goes up by one for each paint event; tests compare it with a value taken just before the
    // step they examine.
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        KVX_FontStatic::paintEvent(event);
    }
};

} // namespace

TEST(KVX_FontStaticTest, Defaults)
{
    KVX_FontStatic label;
    // The getters are joined with ||, so a single flag that is on by default fails the check.
    EXPECT_FALSE(label.IsBold() || label.IsItalic() || label.IsUnderline() || label.IsStrikeOut() ||
                 label.IsAntiAlias() || label.UsesBackColor());
    EXPECT_EQ(label.GetFaceName(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(label.GetFontHeight(), 8);
    EXPECT_EQ(label.GetTextColor(), QColor(0, 0, 0));
    EXPECT_EQ(label.GetBackColor(), QColor(255, 255, 255));
    EXPECT_TRUE(label.GetLastText().isEmpty());
}

TEST(KVX_FontStaticTest, FlagsAddButNeverClear)
{
    struct Case {
        // The flag arguments of successive SetFontStyle() calls on one label, in order.
        std::vector<unsigned> calls;
        bool bold, italic, underline, strikeOut, antiAlias;
    };
    // Flags pile up over the calls. After 0x02 and then 0x04 both italic and underline are on, and
    // a last call with 0 removes neither. The bits of 0xE0 lie outside the five styles of 0x1F and
    // change nothing.
    const Case cases[] = {
        {{KVX_FontStatic::BoldLabel}, true, false, false, false, false},
        {{KVX_FontStatic::BoldLabel, KVX_FontStatic::PlainLabel}, true, false, false, false, false},
        {{KVX_FontStatic::PlainLabel}, false, false, false, false, false},
        {{0x1F}, true, true, true, true, true},
        {{0x02, 0x04, 0x00}, false, true, true, false, false},
        {{0x08, 0x10, 0xE0}, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        KVX_FontStatic label;
        for (unsigned flags : c.calls)
            label.SetFontStyle(QStringLiteral("돋움"), 11, QColor(1, 2, 3), flags);
        // Names just the last flags of the case when a check fails, so cases that end in 0 look
        // alike.
        SCOPED_TRACE(c.calls.back());
        EXPECT_EQ(label.IsBold(), c.bold);
        EXPECT_EQ(label.IsItalic(), c.italic);
        EXPECT_EQ(label.IsUnderline(), c.underline);
        EXPECT_EQ(label.IsStrikeOut(), c.strikeOut);
        EXPECT_EQ(label.IsAntiAlias(), c.antiAlias);
        EXPECT_EQ(label.GetFaceName(), QStringLiteral("돋움"));
        EXPECT_EQ(label.GetFontHeight(), 11);
        EXPECT_EQ(label.GetTextColor(), QColor(1, 2, 3));

        const QFont font = label.TextFont();
        // Bold means the heaviest weight, 900, not the usual 700.
        EXPECT_EQ(font.weight(), c.bold ? 900 : 400);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(font.underline(), c.underline);
        EXPECT_EQ(font.strikeOut(), c.strikeOut);
    }
}

TEST(KVX_FontStaticTest, BoldLabelDrawsHeavierText)
{
    KVX_FontStatic plain(QStringLiteral("저장경로:"));
    KVX_FontStatic bold(QStringLiteral("저장경로:"));
    SetUpLabel(plain, KVX_FontStatic::PlainLabel);
    SetUpLabel(bold, KVX_FontStatic::BoldLabel);
    const int plainInk = InkCount(Render(plain, QSize(120, 20)), kWhite);
    const int boldInk = InkCount(Render(bold, QSize(120, 20)), kWhite);
    EXPECT_GT(plainInk, 0);
    // Asking for a tenth more ink rules out a difference that comes from antialiasing alone.
    EXPECT_GT(boldInk, plainInk + plainInk / 10);
}

TEST(KVX_FontStaticTest, CellHeightElevenFitsTheFontIntoElevenPixels)
{
    KVX_FontStatic label;
    SetUpLabel(label, KVX_FontStatic::BoldLabel);
    const QFontMetrics metrics(label.TextFont());
    // The height given to the label covers the whole text cell, ascent plus descent, and not the
    // em size. The lower bound of 9 catches a font that was shrunk too far.
    EXPECT_LE(metrics.ascent() + metrics.descent(), 11);
    EXPECT_GE(metrics.ascent() + metrics.descent(), 9);
}

TEST(KVX_FontStaticTest, TextIsLeftAlignedAndVerticallyCentredWhateverTheAlignment)
{
    const Qt::Alignment alignments[] = {Qt::AlignLeft | Qt::AlignTop, Qt::AlignCenter,
                                        Qt::AlignRight | Qt::AlignBottom};
    for (Qt::Alignment alignment : alignments) {
        SCOPED_TRACE(int(alignment));
        KVX_FontStatic label(QStringLiteral("경로:"));
        SetUpLabel(label, KVX_FontStatic::BoldLabel);
        label.setAlignment(alignment);
        const QRect small = InkBounds(Render(label, QSize(100, 20)), kWhite);
        // The same label is rendered again at a larger size, so any difference comes from the
        // layout and not from the font.
        const QRect large = InkBounds(Render(label, QSize(300, 60)), kWhite);
        ASSERT_FALSE(small.isEmpty());
        EXPECT_LE(small.left(), 2);
        // Growing by 200 pixels in width must not move the text, which it would if the centre or
        // right alignment were obeyed.
        EXPECT_EQ(large.left(), small.left());
        // Forty more pixels of height move the text down by half of that.
        EXPECT_NEAR(large.top() - small.top(), 20, 1);
        // An equal ink height shows that the text is not scaled with the label.
        EXPECT_EQ(large.height(), small.height());
    }
}

TEST(KVX_FontStaticTest, BackgroundAndTextColours)
{
    struct Case {
        bool useBack;
        QColor back;
    };
    // The third case sets white but does not use it, so the palette's Button colour must show
    // instead.
    const Case cases[] = {{true, QColor(255, 255, 255)},
                          {true, QColor(248, 250, 252)},
                          {false, QColor(255, 255, 255)}};
    for (const Case& c : cases) {
        KVX_FontStatic label(QStringLiteral("이미지 크기(가로) :"));
        label.SetFontStyle(QStringLiteral("돋움"), 11, QColor(0, 0, 255),
                           KVX_FontStatic::BoldLabel);
        label.SetBackColor(c.back);
        label.SetUseBackColor(c.useBack);
        QPalette palette = label.palette();
        palette.setColor(QPalette::Button, QColor(200, 100, 50));
        label.setPalette(palette);
        const QImage image = Render(label, QSize(150, 20));
        const QColor expected = c.useBack ? c.back : QColor(200, 100, 50);
        // Two opposite corners, clear of the text, show that the background fills the whole label.
        EXPECT_TRUE(Same(At(image, 0, 0), expected));
        EXPECT_TRUE(Same(At(image, 149, 19), expected));
        EXPECT_TRUE(Contains(image, QColor(0, 0, 255), image.rect()));
    }
}

TEST(KVX_FontStaticTest, SetTextRepaintsAtOnce)
{
    // In the second pass updates are switched off on the label itself. SetText() must still paint
    // once and then put the switch back as it was.
    for (bool heldBack : {false, true}) {
        SCOPED_TRACE(heldBack);
        CountingStatic label(QStringLiteral("0"));
        SetUpLabel(label, KVX_FontStatic::BoldLabel);
        label.resize(60, 20);
        label.show();
        // The window's first paints have to be over before counting starts, or they would be mixed
        // up with the one from SetText().
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
        label.setUpdatesEnabled(!heldBack);
        const int before = label.paints;
        label.SetText(QStringLiteral("-15"));
        // No event processing in between: the paint has already happened.
        EXPECT_EQ(label.paints, before + 1);
        EXPECT_EQ(label.updatesEnabled(), !heldBack);
        EXPECT_EQ(label.GetLastText(), QStringLiteral("-15"));
        EXPECT_EQ(label.text(), QStringLiteral("-15"));
    }
}

TEST(KVX_FontStaticTest, SetTextWhileThePageHoldsBackUpdatesLeavesTheLabelLive)
{
    // The hold belongs to the page, not to the label: once the page lets go, the label must
    // paint again like its siblings, not stay frozen.
    QWidget page;
    page.resize(100, 40);
    // Owned by the page, which deletes it at the end of the test.
    auto* label = new CountingStatic(QStringLiteral("0"), &page);
    SetUpLabel(*label, KVX_FontStatic::BoldLabel);
    label->setGeometry(0, 0, 60, 20);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Qt passes this on to the children, so the label also reports its updates as disabled. If
    // SetText() took that for the label's own setting and wrote it back, the label would stay
    // disabled after the page is released.
    page.setUpdatesEnabled(false);
    label->SetText(QStringLiteral("-15"));
    page.setUpdatesEnabled(true);
    EXPECT_TRUE(label->updatesEnabled());
    const int before = label->paints;
    // Painting has to work again, not just the flag: repaint() does nothing on a widget whose
    // updates are disabled.
    label->repaint();
    EXPECT_EQ(label->paints, before + 1);
    EXPECT_EQ(label->text(), QStringLiteral("-15"));
}

TEST(KVX_FontStaticTest, AmpersandIsDrawnAsItStands)
{
    KVX_FontStatic one(QStringLiteral("&"));
    KVX_FontStatic two(QStringLiteral("&&"));
    SetUpLabel(one, KVX_FontStatic::PlainLabel);
    SetUpLabel(two, KVX_FontStatic::PlainLabel);
    const QRect oneInk = InkBounds(Render(one, QSize(60, 20)), kWhite);
    const QRect twoInk = InkBounds(Render(two, QSize(60, 20)), kWhite);
    ASSERT_FALSE(oneInk.isEmpty());
    // If the sign were read as a shortcut mark, "&&" would be drawn as a single "&" and be no
    // wider than that.
    EXPECT_GT(twoInk.width(), oneInk.width());
}

TEST(KVX_FontStaticTest, ClickIsReported)
{
    KVX_FontStatic label(QStringLiteral("회 전:"));
    label.resize(60, 20);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    QSignalSpy clicks(&label, &KVX_FontStatic::clicked);
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    // Pressed here but let go elsewhere: no click.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    // x = 100 lies outside the label, which is 60 wide.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
}
