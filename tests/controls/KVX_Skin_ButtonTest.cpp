/*
 * Drives a three-part skinned button through its whole use: skin and caption are set first, then
 * Create works out the size from them and places the button on a parent. After that, mouse events,
 * latching and disabling choose the frame that all the parts show. Most checks grab the widget and
 * identify the frame by its colour, while the double-click test counts signals instead.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

#include "SkinTestStrips.h"
#include "controls/KVX_Skin_Button.h"

using KVX::KVX_Control::KVX_Skin_Button;
using SkinTestStrips::FrameShown;
using SkinTestStrips::MakeStrip;
using SkinTestStrips::PixelsOfColour;

namespace
{

// Test parts at the sizes of skin set 0 (caps: five 6 x 26 frames; middle: five frames of
// middleWidth x 26), every frame its own colour.
void GiveTestSkin(KVX_Skin_Button& button, int middleWidth = 1)
{
    // The middle strip comes first, then the left cap and the right cap.
    button.SetSkin(MakeStrip(5, {middleWidth, 26}), MakeStrip(5, {6, 26}), MakeStrip(5, {6, 26}),
                   5);
}

int ScreenWidth(const QString& text)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(text);
}

} // namespace

// 6 + M + 6 wide, M = 0.8 x the larger of the caption's width and the middle frame.
TEST(KVX_Skin_ButtonTest, WidthFollowsTheCaption)
{
    const QString longCaption = QStringLiteral("다음 페이지로 넘어가기 >>");
    // The caption must clearly beat the one-pixel middle frame, or the last case below would not
    // test the caption's width at all.
    ASSERT_GT(ScreenWidth(longCaption), 50);
    struct Case {
        QString caption;
        int middleWidth;
        int width;
    };
    // With no caption, 0.8 x 1 is cut to 0 and only the caps remain: 6 + 0 + 6 = 12. In the second
    // case the 150-pixel middle is wider than the letter, so M = 0.8 x 150 = 120.
    const Case cases[] = {
        {QString(), 1, 12},
        {QStringLiteral("a"), 150, 12 + 120},
        {longCaption, 1, 12 + static_cast<int>(ScreenWidth(longCaption) * 0.8)},
    };
    for (const Case& c : cases) {
        QWidget host;
        KVX_Skin_Button button;
        GiveTestSkin(button, c.middleWidth);
        // Skin and caption both have to be in place before Create, because the width is derived
        // from them there.
        button.SetCaption(c.caption);
        ASSERT_EQ(button.Create(1101, 40, &host), KVX::S_OK);
        // The left edge is the 40 passed to Create; the top edge, 481, is the button's own choice,
        // and the height is that of the frames.
        EXPECT_EQ(button.geometry(), QRect(40, 481, c.width, 26)) << c.caption.toStdString();
        EXPECT_EQ(button.GetWindowRect(), button.geometry());
        EXPECT_EQ(button.parentWidget(), &host);
        EXPECT_EQ(button.objectName(), QStringLiteral("1101"));
        // The right cap starts its own 6 pixels before the end, directly after the middle.
        EXPECT_EQ(button.GetRightPart().GetDestRect().left(), c.width - 6);
    }
}

TEST(KVX_Skin_ButtonTest, CreateNeedsAMiddleBitmapAndAParent)
{
    QWidget host;
    KVX_Skin_Button bare;
    EXPECT_EQ(bare.Create(1101, 40, &host), KVX::E_FAIL);
    // A failed Create must not leave the button attached to the host.
    EXPECT_EQ(bare.parentWidget(), nullptr);

    KVX_Skin_Button orphan;
    GiveTestSkin(orphan);
    EXPECT_EQ(orphan.Create(1101, 40, nullptr), KVX::E_FAIL);
    EXPECT_FALSE(orphan.isVisible());

    // Without caps the middle alone makes the button.
    KVX_Skin_Button middleOnly;
    // Missing caps add no width: 0 + 0.8 x 100 + 0 = 80.
    middleOnly.SetSkin(MakeStrip(5, {100, 26}), QPixmap(), QPixmap(), 5);
    ASSERT_EQ(middleOnly.Create(1102, 0, &host), KVX::S_OK);
    EXPECT_EQ(middleOnly.size(), QSize(80, 26));
}

// Every part shows the same frame: normal, hover, pressed, checked, disabled.
TEST(KVX_Skin_ButtonTest, Frames)
{
    QWidget host;
    SkinTestStrips::ShowHost(host);
    KVX_Skin_Button button;
    GiveTestSkin(button, 40);
    ASSERT_EQ(button.Create(1101, 40, &host), KVX::S_OK);
    const int width = button.width();
    // Reads one pixel from each part: 2 pixels from either end lies inside the 6-pixel caps, and
    // the centre lies in the middle part. The result is -1 when the parts disagree, so a single
    // comparison checks both the frame and that all three match.
    auto frames = [&] {
        const QImage image = button.grab().toImage();
        const int left = SkinTestStrips::FrameAt(image, {2, 13});
        const int middle = SkinTestStrips::FrameAt(image, {width / 2, 13});
        const int right = SkinTestStrips::FrameAt(image, {width - 2, 13});
        return (left == middle && middle == right) ? left : -1;
    };
    const QPoint centre(width / 2, 13);

    EXPECT_EQ(frames(), 0) << "at rest";
    QTest::mouseMove(&button, centre);
    EXPECT_EQ(frames(), 1) << "mouse over it";
    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(frames(), 2) << "pressed";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
    // Hover wins over the latched state: frame 1 stays while the mouse is on the button, and frame
    // 3 appears only after it has left.
    button.SetLatched(true);
    EXPECT_EQ(frames(), 1) << "checked, mouse over it";
    // This point lies far above the button, whose top edge is at 481, so the button loses the
    // hover.
    QTest::mouseMove(&host, {390, 20});
    EXPECT_EQ(frames(), 3) << "checked, mouse elsewhere";
    button.setEnabled(false);
    EXPECT_EQ(frames(), 4) << "disabled";
    EXPECT_EQ(button.GetState(), 4);
}

TEST(KVX_Skin_ButtonTest, CaptionMovesDownRightWhilePressed)
{
    QWidget host;
    SkinTestStrips::ShowHost(host);
    KVX_Skin_Button button;
    GiveTestSkin(button, 80);
    // Solid block characters leave areas in the exact text colour, where the smoothed edges of
    // thin strokes may hold only blends of it.
    button.SetCaption(QStringLiteral("\u2588\u2588"));
    ASSERT_EQ(button.Create(1101, 40, &host), KVX::S_OK);
    const QColor text = button.GetTextColor();
    EXPECT_EQ(text, QColor(57, 57, 57));

    // The area covered by the caption at rest, the reference for the shift. It must not be empty,
    // or the comparison below could pass without any text being drawn.
    const QRect atRest = PixelsOfColour(button.grab().toImage(), text);
    ASSERT_FALSE(atRest.isEmpty());
    const QPoint centre = button.rect().center();
    QTest::mouseMove(&button, centre);
    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    const QRect pressed = PixelsOfColour(button.grab().toImage(), text);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(pressed, atRest.translated(1, 1));
    // Centring is checked with a tolerance of 2 pixels, because rounding and the glyphs' own side
    // spacing can move the ink slightly.
    EXPECT_NEAR(atRest.center().x(), centre.x(), 2);
}

// A double click is two clicks, whether its second press comes as a press followed by the
// double click or as the double click alone.
TEST(KVX_Skin_ButtonTest, DoubleClickIsTwoClicks)
{
    using Sequence = std::vector<QEvent::Type>;
    const QEvent::Type press = QEvent::MouseButtonPress;
    const QEvent::Type release = QEvent::MouseButtonRelease;
    const QEvent::Type doubleClick = QEvent::MouseButtonDblClick;
    // In the first sequence the second press arrives twice, as a press and as a double click, and
    // must still count once, giving 2 presses and not 3. In the second the double click is the
    // only sign of that press and must not be lost.
    const Sequence sequences[] = {
        {press, release, press, doubleClick, release},
        {press, release, doubleClick, release},
    };
    for (const Sequence& sequence : sequences) {
        QWidget host;
        SkinTestStrips::ShowHost(host);
        KVX_Skin_Button button;
        GiveTestSkin(button, 40);
        ASSERT_EQ(button.Create(1101, 40, &host), KVX::S_OK);
        QSignalSpy clicks(&button, &KVX_Skin_Button::clicked);
        QSignalSpy presses(&button, &KVX_Skin_Button::pressed);
        for (const QEvent::Type type : sequence) {
            const QPoint at(10, 10);
            // Qt reports the buttons still down after the event, so a release of the only button
            // carries none.
            const Qt::MouseButtons held = type == release ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, button.mapToGlobal(at), Qt::LeftButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(&button, &event);
        }
        EXPECT_EQ(clicks.count(), 2) << sequence.size() << " events";
        EXPECT_EQ(presses.count(), 2) << sequence.size() << " events";
    }
}

TEST(KVX_Skin_ButtonTest, TransparentPartsLetTheParentThrough)
{
    QWidget host;
    SkinTestStrips::ShowHost(host);
    KVX_Skin_Button button;
    QImage corner = MakeStrip(5, {6, 26}).toImage();
    // Only the top left pixel of frame 0 gets the key, and frame 0 is the one shown at rest.
    corner.setPixelColor(0, 0, QColor(255, 0, 255));
    button.SetSkin(MakeStrip(5, {40, 26}), QPixmap::fromImage(corner), QPixmap(), 5);
    ASSERT_EQ(button.Create(1101, 40, &host), KVX::S_OK);

    // The host is grabbed, not the button, so that whatever lies behind a transparent pixel is in
    // the picture. Without transparency the key is painted like any other colour.
    EXPECT_EQ(host.grab(button.geometry()).toImage().pixelColor(0, 0), QColor(255, 0, 255));
    button.SetTransparent(true);
    button.SetTransparentColor(QColor(255, 0, 255));
    const QImage image = host.grab(button.geometry()).toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    // The neighbouring pixel still shows the frame, so only the key was left out.
    EXPECT_EQ(SkinTestStrips::FrameAt(image, {1, 1}), 0);
}
