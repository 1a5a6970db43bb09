/*
 * Drives a strip-skinned page button through its styles, mouse states, caption and draw modes, and
 * tells from the grabbed pixels which frame it painted. Each test puts the button on a shown host
 * widget, and most of them set it up through one helper as a style 1 button with three frames. The
 * strip helpers paint the frames in distinct colours, so a colour read at one point can be turned
 * back into a frame index.
 */
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinTestStrips.h"
#include "controls/KVX_ButtonEx.h"

using KVX::KVX_Control::KVX_ButtonEx;
using SkinTestStrips::FrameShown;
using SkinTestStrips::MakeStrip;
using SkinTestStrips::PixelsOfColour;

namespace
{

// A page command button: style 1, a 360 x 26 strip of three frames side by side.
void MakePageButton(KVX_ButtonEx& button)
{
    // The height of 30 differs from the frame's 26 so that a test can see the button correct it. A
    // failed assertion leaves just this helper; the calling test runs on.
    button.SetStyle(1);
    button.SetHorizontal(true);
    ASSERT_TRUE(button.SetBitmap(MakeStrip(3, {120, 26})));
    button.setGeometry(20, 40, 120, 30);
    button.show();
}

} // namespace

TEST(KVX_ButtonExTest, IsOneFrameLargeAfterItsFirstPaint)
{
    QWidget host;
    KVX_ButtonEx button(&host);
    SkinTestStrips::ShowHost(host);
    MakePageButton(button);
    (void)button.grab();
    // The grab forces a paint, after which the requested 120 x 30 has become the frame's 120 x 26
    // at an unchanged position.
    EXPECT_EQ(button.geometry(), QRect(20, 40, 120, 26));
}

TEST(KVX_ButtonExTest, PressedAndDisabledFrames)
{
    QWidget host;
    KVX_ButtonEx button(&host);
    SkinTestStrips::ShowHost(host);
    MakePageButton(button);
    const QPoint inside(60, 13);

    EXPECT_EQ(FrameShown(button, inside), 0) << "at rest";
    QTest::mouseMove(&button, inside);
    EXPECT_EQ(FrameShown(button, inside), 0) << "no hover frame";
    QTest::mousePress(&button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(FrameShown(button, inside), 1) << "held down";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(FrameShown(button, inside), 0) << "released";
    button.setEnabled(false);
    EXPECT_EQ(FrameShown(button, inside), 2) << "disabled";
    EXPECT_EQ(button.GetState(), 2);
}

TEST(KVX_ButtonExTest, CheckedStylesShowTheThirdFrame)
{
    struct Case {
        int style;
        bool checked;
        int frame;
    };
    // Styles 2 and 3 show frame 2 while latched, although the strip has four frames; style 0 stays
    // on frame 0 even when latched.
    const Case cases[] = {{2, false, 0}, {2, true, 2}, {3, true, 2}, {3, false, 0}, {0, true, 0}};
    for (const Case& c : cases) {
        QWidget host;
        KVX_ButtonEx button(&host);
        SkinTestStrips::ShowHost(host);
        button.SetStyle(c.style);
        button.SetHorizontal(true);
        button.SetLatched(c.checked);
        ASSERT_TRUE(button.SetBitmap(MakeStrip(4, {30, 20})));
        button.show();
        EXPECT_EQ(FrameShown(button, {5, 5}), c.frame) << "style " << c.style;
    }
}

TEST(KVX_ButtonExTest, CaptionIsBlueFromFivePixelsIn)
{
    QWidget host;
    KVX_ButtonEx button(&host);
    SkinTestStrips::ShowHost(host);
    MakePageButton(button);
    // U+2588 is a solid block, which gives an area of pure text colour to search for.
    button.SetCaption(QStringLiteral("\u2588\u2588"));
    const QRect blue = PixelsOfColour(button.grab().toImage(), QColor(0, 0, 255));
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_GE(blue.left(), 5);
    EXPECT_LT(blue.left(), 12);
    EXPECT_NEAR(blue.center().y(), 13, 3);

    // Disabling changes the frame but not the caption colour here: blue must still be found.
    button.setEnabled(false);
    EXPECT_FALSE(PixelsOfColour(button.grab().toImage(), QColor(0, 0, 255)).isEmpty());
}

TEST(KVX_ButtonExTest, DrawModeOneLeavesTheKeyColourOut)
{
    QWidget host;
    KVX_ButtonEx button(&host);
    SkinTestStrips::ShowHost(host);
    MakePageButton(button);
    button.SetDrawMode(1);
    // The key is the colour of the resting frame itself, so the whole frame drops out.
    button.SetTransparentColor(SkinTestStrips::FrameColour(0));
    // The host is grabbed instead of the button, so that the white behind the button is part of
    // the image.
    const QImage keyed = host.grab(button.geometry()).toImage();
    EXPECT_EQ(keyed.pixelColor(60, 13), QColor(Qt::white));

    button.SetDrawMode(0);
    EXPECT_EQ(SkinTestStrips::FrameAt(host.grab(button.geometry()).toImage(), {60, 13}), 0);
}
