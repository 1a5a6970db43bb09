/*
 * Checks a strip-skinned button: how it takes its size from one frame, which frame it shows for
 * each mix of hover, press, latch and disabled state, how its caption is coloured, and what
 * happens without a strip. Most tests put a button on a shown host, send it mouse events and read
 * the painted frame back from its pixels. Two further tests cover the lifetime side: controls that
 * start disabled hide themselves when bound, and closing a button releases its strip.
 */
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinTestStrips.h"
#include "controls/KVX_Button.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_Skin_Button.h"

using KVX::KVX_Control::KVX_Button;
using SkinTestStrips::FrameShown;
using SkinTestStrips::MakeStrip;
using SkinTestStrips::PixelsOfColour;

namespace
{

// A caption button as the main window makes it: style 4, frames side by side, moved with
// 22 x 22.
void MakeCaptionButton(KVX_Button& button)
{
    // The 22 x 22 geometry is larger than the 20 x 20 frames, so every use of this helper also
    // relies on the button shrinking to its frame.
    button.SetStyle(4);
    button.SetHorizontal(true);
    ASSERT_TRUE(button.SetBitmap(MakeStrip(5, {20, 20})));
    button.setGeometry(895, 10, 22, 22);
}

} // namespace

TEST(KVX_ButtonTest, TakesTheSizeOfOneFrame)
{
    QWidget host;
    // A child made before its host is shown becomes visible together with it, so this button is
    // already visible when it is moved. One made afterwards stays hidden until its own show().
    KVX_Button shownFirst(&host);
    SkinTestStrips::ShowHost(host, {949, 100});
    MakeCaptionButton(shownFirst);
    EXPECT_EQ(shownFirst.geometry(), QRect(895, 10, 20, 20));

    // Moved while hidden: it is the size of a frame once shown.
    KVX_Button hidden(&host);
    MakeCaptionButton(hidden);
    hidden.show();
    EXPECT_EQ(hidden.geometry(), QRect(895, 10, 20, 20));
    // Too wide and too low at once: both directions are pulled back to 20 x 20.
    hidden.resize(50, 8);
    EXPECT_EQ(hidden.size(), QSize(20, 20));

    // Stacked frames divide the height.
    KVX_Button stacked(&host);
    stacked.SetStyle(1);
    // The strip is 30 x 30 with its frames stacked; style 1 has three of them, so one frame is 30
    // / 3 = 10 high.
    ASSERT_TRUE(stacked.SetBitmap(MakeStrip(3, {30, 10}, false)));
    stacked.setGeometry(0, 0, 99, 99);
    stacked.show();
    EXPECT_EQ(stacked.size(), QSize(30, 10));
}

// Normal, hover, pressed, checked and disabled, as the caption buttons show them.
TEST(KVX_ButtonTest, StyleFourFrames)
{
    QWidget host;
    KVX_Button button(&host);
    SkinTestStrips::ShowHost(host, {949, 100});
    MakeCaptionButton(button);
    button.show();
    const QPoint centre(10, 10);

    EXPECT_EQ(FrameShown(button, centre), 0) << "at rest";
    EXPECT_EQ(button.GetState(), 0);

    // The pointer stays over the button from here until it is moved to the host, which is why a
    // release falls back to frame 1 and not to frame 0.
    QTest::mouseMove(&button, centre);
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(FrameShown(button, centre), 1) << "mouse over it";

    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(FrameShown(button, centre), 2) << "pressed";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(FrameShown(button, centre), 1) << "released";

    // Hover outranks the latch: frame 3 appears once the pointer has left.
    button.SetLatched(true);
    EXPECT_EQ(FrameShown(button, centre), 1) << "checked, mouse over it";
    QTest::mouseMove(&host, {400, 60});
    EXPECT_FALSE(button.IsHover());
    EXPECT_EQ(FrameShown(button, centre), 3) << "checked, mouse elsewhere";

    // Disabled outranks the latch, which is still set at this point.
    button.setEnabled(false);
    EXPECT_EQ(FrameShown(button, centre), 4) << "disabled";
    EXPECT_EQ(button.GetState(), 4);
}

// Styles 0 and 1 do not light; hover tracking can be switched off.
TEST(KVX_ButtonTest, HoverOnlyWhereTheStyleHasIt)
{
    struct Case {
        int style;
        bool track;
        int frames;
        bool lit;
    };
    // The strip length follows the style. Style 1 has three frames like style 2 but no hover
    // frame, and the last row is style 4 with tracking off.
    const Case cases[] = {{0, true, 2, false}, {1, true, 3, false}, {2, true, 3, true},
                          {3, true, 4, true},  {4, true, 5, true},  {4, false, 5, false}};
    for (const Case& c : cases) {
        QWidget host;
        KVX_Button button(&host);
        SkinTestStrips::ShowHost(host, {200, 100});
        button.SetStyle(c.style);
        button.SetHorizontal(true);
        button.SetTrackHover(c.track);
        ASSERT_TRUE(button.SetBitmap(MakeStrip(c.frames, {20, 20})));
        button.setGeometry(10, 10, 20, 20);
        button.show();
        // Starting outside the button makes the next move a real entry, wherever the previous case
        // left the pointer.
        QTest::mouseMove(&host, {150, 90});
        QTest::mouseMove(&button, {5, 5});
        EXPECT_EQ(button.IsHover(), c.lit) << "style " << c.style;
        EXPECT_EQ(FrameShown(button, {5, 5}), c.lit ? 1 : 0) << "style " << c.style;
    }
}

TEST(KVX_ButtonTest, CaptionIsBlueAndGreyWhenDisabled)
{
    QWidget host;
    KVX_Button button(&host);
    SkinTestStrips::ShowHost(host, {200, 100});
    button.SetStyle(4);
    button.SetHorizontal(true);
    ASSERT_TRUE(button.SetBitmap(MakeStrip(5, {60, 30})));
    button.setGeometry(0, 0, 60, 30);
    button.SetCaption(QStringLiteral("\u2588"));
    button.show();

    const QRect blue = PixelsOfColour(button.grab().toImage(), QColor(0, 0, 255));
    ASSERT_FALSE(blue.isEmpty());
    // The caption is centred in the 60 x 30 frame, hence (30, 15), with some play for the glyph's
    // own shape.
    EXPECT_NEAR(blue.center().x(), 30, 3);
    EXPECT_NEAR(blue.center().y(), 15, 3);

    button.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    EXPECT_TRUE(PixelsOfColour(disabled, QColor(0, 0, 255)).isEmpty());
    EXPECT_FALSE(PixelsOfColour(disabled, QColor(128, 128, 128)).isEmpty());
}

TEST(KVX_ButtonTest, WithoutStripNothingIsDrawn)
{
    QWidget host;
    KVX_Button button(&host);
    SkinTestStrips::ShowHost(host, {200, 100});
    // An empty pixmap and an unknown resource number are both refused, and neither leaves a strip
    // behind.
    EXPECT_FALSE(button.SetBitmap(QPixmap()));
    EXPECT_FALSE(button.SetBitmap(-4711));
    EXPECT_FALSE(button.HasStrip());
    button.setGeometry(0, 0, 30, 30);
    button.SetCaption(QStringLiteral("X"));
    button.show();
    // With no frame to measure, the size that was asked for stays.
    EXPECT_EQ(button.size(), QSize(30, 30));
    // Its area stays as the parent painted it.
    const QImage image = host.grab(button.geometry()).toImage();
    EXPECT_EQ(PixelsOfColour(image, Qt::white), image.rect());
}

// Bound to a template control that starts disabled, a skinned control is hidden.
TEST(KVX_ButtonTest, DisabledTemplateControlsAreHidden)
{
    for (const bool enabled : {true, false}) {
        QWidget host;
        SkinTestStrips::ShowHost(host);
        // The host owns these controls and deletes them at the end of each pass.
        auto* button = new KVX_Button(&host);
        auto* pageButton = new KVX::KVX_Control::KVX_ButtonEx(&host);
        auto* box = new KVX::KVX_Control::KVX_CheckBoxEx(&host);
        auto* skin = new KVX::KVX_Control::KVX_Skin_Button(&host);
        QWidget* const controls[] = {button, pageButton, box, skin};
        for (QWidget* control : controls) {
            // The enabled state has to be set before PreSubclassWindow(), which acts on it.
            // Showing the controls first makes sure that a hidden one was hidden by that call.
            control->setEnabled(enabled);
            control->show();
        }
        button->PreSubclassWindow();
        pageButton->PreSubclassWindow();
        box->PreSubclassWindow();
        skin->PreSubclassWindow();
        for (QWidget* control : controls)
            EXPECT_EQ(control->isVisible(), enabled) << control->metaObject()->className();
    }
}

TEST(KVX_ButtonTest, ClosingDropsTheStrip)
{
    QWidget host;
    KVX_Button button(&host);
    SkinTestStrips::ShowHost(host, {949, 100});
    MakeCaptionButton(button);
    ASSERT_TRUE(button.HasStrip());
    button.close();
    EXPECT_FALSE(button.HasStrip());
}
