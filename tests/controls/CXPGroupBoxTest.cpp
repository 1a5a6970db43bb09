/*
 * Checks the colours, fonts, caption text and painted frame of CXPGroupBox. Page builds a box of
 * 200 by 100 pixels on a green parent, and the pixel tests sample either the box's own grab or the
 * parent's, depending on whose background matters. Caption geometry is read from CaptionRect and
 * then compared with the picture, so the reported rectangle and the painting have to agree.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "ListsPixels.h"
#include "controls/CXPGroupBox.h"

using KVX::KVX_Control::CXPGroupBox;
using namespace ListsPixels;

namespace
{

const QColor kPage(0, 128, 0);        // parent background, must show through the box
const QColor kBorder(48, 95, 140);    // frame colour the pages use
const QColor kCaptionBack(255, 0, 0); // distinct, to find the caption's area
const QColor kCaptionText(102, 102, 102);

// A box on a green parent, configured the way the pages do it.
struct Page {
    // Declared before the box so that the box is destroyed first and detaches itself; otherwise
    // the parent would try to delete a member.
    QWidget parent;
    CXPGroupBox box{&parent};

    explicit Page(const QString& title,
                  CXPGroupBox::CaptionAlignment alignment = CXPGroupBox::AlignLeft)
    {
        parent.resize(220, 120);
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, kPage);
        parent.setPalette(palette);
        box.setTitle(title);
        // The pixel positions in the tests follow from this geometry: the frame runs one pixel
        // inside the box, at x 1 and 198 and at y 98 below.
        box.setGeometry(10, 10, 200, 100);
        box.SetCaptionAlignment(alignment);
        box.SetBorderColor(kBorder);
        box.SetBackgroundColor(kCaptionBack);
        box.SetFontName(QStringLiteral("돋움"), 0);
        box.SetFontSize(11);
        box.SetFontBold(true);
        box.SetCaptionTextColor(kCaptionText);
    }

    // Coordinates in this image are relative to the box, not to the parent.
    QImage Grab() { return box.grab().toImage(); }
};

} // namespace

TEST(CXPGroupBoxTest, Defaults)
{
    CXPGroupBox box;
    EXPECT_TRUE(box.GetCaption().isEmpty());
    EXPECT_EQ(box.GetBorderColor(), box.palette().color(QPalette::Dark));
    EXPECT_EQ(box.GetCaptionBackColor(), box.palette().color(QPalette::Button));
    EXPECT_EQ(box.GetClientBackColor(), box.palette().color(QPalette::Button));
    EXPECT_EQ(box.GetCaptionTextColor(), box.palette().color(QPalette::WindowText));
    EXPECT_EQ(box.GetCaptionAlignment(), CXPGroupBox::AlignLeft);
}

TEST(CXPGroupBoxTest, FontSetters)
{
    CXPGroupBox box;
    box.SetFontName(QStringLiteral("돋움"), 0);
    box.SetFontSize(11);
    box.SetFontBold(true);
    EXPECT_EQ(box.GetFontName(), QStringLiteral("돋움"));
    // 11 points at the screen's resolution, as a character height.
    const int pixels = (11 * box.logicalDpiY() + 36) / 72;
    // A negative height stands for the character height, as in a Windows logical font, while the
    // QFont holds the same number as a positive pixel size.
    EXPECT_EQ(box.GetFontHeight(), -pixels);
    EXPECT_EQ(box.GetCaptionFont().pixelSize(), pixels);
    EXPECT_EQ(box.GetCaptionFont().weight(), 700);
    box.SetFontBold(false);
    EXPECT_EQ(box.GetCaptionFont().weight(), 400);
    // Changing the weight rebuilds neither the size nor the rounding: the pixel size must come out
    // the same.
    EXPECT_EQ(box.GetCaptionFont().pixelSize(), pixels);
}

TEST(CXPGroupBoxTest, CaptionIsTheTitleWithABlankOnEachSide)
{
    CXPGroupBox box(QStringLiteral("설정정보"));
    EXPECT_EQ(box.DisplayCaption(), QStringLiteral(" 설정정보 "));
    // A caption set explicitly is shown exactly as given; the added blanks belong to the title
    // alone, and an empty title gets none.
    box.SetCaption(QStringLiteral("저장"));
    EXPECT_EQ(box.DisplayCaption(), QStringLiteral("저장"));
    CXPGroupBox untitled;
    EXPECT_TRUE(untitled.DisplayCaption().isEmpty());
    EXPECT_TRUE(untitled.CaptionRect().isEmpty());
}

TEST(CXPGroupBoxTest, FrameStopsAtBothEndsOfTheCaption)
{
    const CXPGroupBox::CaptionAlignment alignments[] = {
        CXPGroupBox::AlignLeft, CXPGroupBox::AlignCenter, CXPGroupBox::AlignRight};
    for (CXPGroupBox::CaptionAlignment alignment : alignments) {
        SCOPED_TRACE(alignment);
        Page page(QStringLiteral("설정정보"), alignment);
        const QImage image = page.Grab();
        const QRect caption = page.box.CaptionRect();
        // Stops here if the caption is missing, because the loop along the caption would then run
        // zero times and pass without checking anything.
        ASSERT_GT(caption.width(), 20);
        // The top line runs at half the caption's height, so a caption 14 pixels high puts it at y
        // 8.
        const int frameY = 1 + caption.height() / 2;

        // Caption placement: 10 pixels in from the frame's end, or centred.
        const int inner = 198; // client width less one pixel on each side
        // For a caption 60 wide, the left edge is 11 when left aligned, 1 + 198 - 10 - 60 = 129
        // when right aligned and 1 + 138 / 2 = 70 when centred. Right aligned it ends at 188,
        // which leaves columns 189 to 198 free, the same 10 pixels as on the left.
        const int expectedLeft = alignment == CXPGroupBox::AlignLeft ? 11
                                 : alignment == CXPGroupBox::AlignRight
                                     ? 1 + inner - 10 - caption.width()
                                     : 1 + (inner - caption.width()) / 2;
        EXPECT_EQ(caption.left(), expectedLeft);
        EXPECT_EQ(caption.top(), 1);

        // The top line runs up to the caption and on after it, never under it.
        EXPECT_TRUE(Same(At(image, caption.left() - 1, frameY), kBorder));
        EXPECT_TRUE(Same(At(image, caption.right() + 1, frameY), kBorder));
        for (int x = caption.left(); x <= caption.right(); ++x)
            EXPECT_FALSE(Same(At(image, x, frameY), kBorder)) << x;
        // The title's leading blank keeps this corner free of letters, so the plain caption
        // background shows.
        EXPECT_TRUE(Same(At(image, caption.left(), caption.top()), kCaptionBack));
        EXPECT_TRUE(Contains(image, kCaptionText, caption));

        // The other three sides.
        EXPECT_TRUE(Same(At(image, 1, 50), kBorder));
        EXPECT_TRUE(Same(At(image, 198, 50), kBorder));
        EXPECT_TRUE(Same(At(image, 100, 98), kBorder));
        // Rounded corner: the very corner pixel is not part of the line.
        EXPECT_FALSE(Same(At(image, 1, 98), kBorder));
    }
}

TEST(CXPGroupBoxTest, InsideIsNotFilled)
{
    Page page(QStringLiteral("설정정보"));
    page.parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.parent));
    // The parent is grabbed here because the green belongs to it. The box sits at (10, 10), hence
    // the added tens.
    const QImage image = page.parent.grab().toImage();
    EXPECT_TRUE(Same(At(image, 10 + 100, 10 + 50), kPage));
    // Finding the bottom line in the same image proves that the box was painted, so the green in
    // its middle is not just a box that failed to appear.
    EXPECT_TRUE(Same(At(image, 10 + 100, 10 + 98), kBorder));
}

TEST(CXPGroupBoxTest, WithoutCaptionTheTopLineIsWhole)
{
    // The braces are needed: with parentheses this line would declare a function instead of an
    // object.
    Page page{QString()};
    const QImage image = page.Grab();
    // With no caption height to halve, the line lies at y 1. The loop leaves out ten pixels at
    // each end to stay clear of the rounded corners.
    for (int x = 10; x < 190; ++x)
        EXPECT_TRUE(Same(At(image, x, 1), kBorder)) << x;
    EXPECT_FALSE(Contains(image, kCaptionBack, image.rect()));
}

TEST(CXPGroupBoxTest, BoldCaptionIsHeavier)
{
    Page bold(QStringLiteral("이미지 리스트"));
    Page plain(QStringLiteral("이미지 리스트"));
    plain.box.SetFontBold(false);
    const QRect caption = bold.box.CaptionRect();
    const int boldInk = InkCount(bold.Grab(), kCaptionBack, caption);
    // Each caption is counted within its own rectangle, since the weight can change the text's
    // width.
    const int plainInk = InkCount(plain.Grab(), kCaptionBack, plain.box.CaptionRect());
    // Bold must have over a tenth more ink: with 400 plain pixels, at least 441. The margin keeps
    // a tiny rendering difference from passing as bold.
    EXPECT_GT(boldInk, plainInk + plainInk / 10);
}
