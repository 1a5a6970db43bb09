/*
 * Checks a check box drawn from a strip of frames: which frame stands for which state, where its
 * text goes, and how a click reaches the parent. A click inverts the state, repaints the box at
 * once and posts an event to the parent, which a recording page here stores as pairs of sender and
 * state. Because that event is posted, the tests deliver it themselves with sendPostedEvents()
 * before they look at what the page received. A state set from code emits toggled(bool) but posts
 * nothing.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "SkinTestStrips.h"
#include "controls/KVX_CheckBoxEvent.h"
#include "controls/KVX_CheckBoxEx.h"

using namespace KVX::KVX_Control;
using SkinTestStrips::FrameShown;
using SkinTestStrips::MakeStrip;
using SkinTestStrips::PixelsOfColour;

namespace
{

// A page that records the check boxes' notifications.
class RecordingPage : public QWidget
{
  public:
    std::vector<std::pair<KVX_CheckBoxEx*, int>> received;

  protected:
    // Returning true marks the notice as handled; everything else goes on to QWidget, so the page
    // still shows and paints normally. The sender is read on arrival and may be null by then.
    bool event(QEvent* event) override
    {
        if (event->type() == KVX_CheckBoxEvent::EventType) {
            const auto* notice = static_cast<KVX_CheckBoxEvent*>(event);
            received.emplace_back(notice->sender(), notice->state());
            return true;
        }
        return QWidget::event(event);
    }
};

void MakeBox(KVX_CheckBoxEx& box, int mode)
{
    // The strip needs one frame more than the mode number: mode 1 takes two frames and mode 3
    // takes four.
    box.SetMode(mode);
    ASSERT_TRUE(box.SetBitmap(MakeStrip(mode + 1, {13, 13})));
    box.setText(QStringLiteral("랜덤 적용"));
    box.setGeometry(20, 20, 100, 16);
    box.show();
}

} // namespace

TEST(KVX_CheckBoxExTest, EventTypeIsTheCheckBoxMessage)
{
    EXPECT_EQ(static_cast<int>(KVX_CheckBoxEvent::EventType), 0x5220);
}

// Two clicks: states 1 then 0 posted to the parent, the ticked then the empty box drawn at
// once (before any event is processed).
TEST(KVX_CheckBoxExTest, ClicksInvertTheStateAndNotifyTheParent)
{
    RecordingPage page;
    SkinTestStrips::ShowHost(page);
    KVX_CheckBoxEx box(&page);
    MakeBox(box, 1);
    (void)box.grab();

    const int expectedStates[] = {1, 0};
    for (const int state : expectedStates) {
        QTest::mouseClick(&box, Qt::LeftButton, {}, {6, 6});
        EXPECT_EQ(box.isChecked(), state == 1);
        // Nothing has processed events since the click, so this frame can only come from a paint
        // made within it.
        EXPECT_EQ(box.GetFrame(), state) << "repainted at once";
        // Delivers just the notices waiting for this page; other posted events stay queued.
        QCoreApplication::sendPostedEvents(&page, KVX_CheckBoxEvent::EventType);
        EXPECT_EQ(FrameShown(box, {6, 6}), state);
    }
    ASSERT_EQ(page.received.size(), 2u);
    EXPECT_EQ(page.received[0], std::make_pair(&box, 1));
    EXPECT_EQ(page.received[1], std::make_pair(&box, 0));
}

// The state is the button's: a click and the page's setChecked both report toggled(bool); only
// the click posts the notice to the parent.
TEST(KVX_CheckBoxExTest, ToggledByClicksAndByThePage)
{
    RecordingPage page;
    SkinTestStrips::ShowHost(page);
    KVX_CheckBoxEx box(&page);
    MakeBox(box, 1);
    QSignalSpy toggled(&box, &KVX_CheckBoxEx::toggled);

    QTest::mouseClick(&box, Qt::LeftButton, {}, {6, 6});
    // The first call clears the tick and emits toggled; the second finds it cleared already and
    // emits nothing. With the click that makes two signals but a single notice.
    box.setChecked(false);
    box.setChecked(false);
    EXPECT_EQ(FrameShown(box, {6, 6}), 0);
    QCoreApplication::sendPostedEvents(&page, KVX_CheckBoxEvent::EventType);

    ASSERT_EQ(toggled.count(), 2);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_FALSE(toggled.at(1).at(0).toBool());
    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(page.received[0], std::make_pair(&box, 1));
}

TEST(KVX_CheckBoxExTest, FramesByModeAndState)
{
    struct Case {
        int mode;
        bool checked;
        bool hover;
        bool disabled;
        int frame;
    };
    // Mode 1 knows empty (0) and ticked (1) and ignores hover and disabled. Mode 3 adds a hover
    // frame (1) for the empty box, moves the tick to 2, where it outranks hover, and shows 3 for
    // any disabled box.
    const Case cases[] = {
        {1, false, false, false, 0}, {1, false, true, false, 0},  {1, true, false, false, 1},
        {1, true, false, true, 1},   {3, false, false, false, 0}, {3, false, true, false, 1},
        {3, true, true, false, 2},   {3, true, false, true, 3},   {3, false, false, true, 3},
    };
    for (const Case& c : cases) {
        QWidget page;
        SkinTestStrips::ShowHost(page);
        KVX_CheckBoxEx box(&page);
        MakeBox(box, c.mode);
        box.setChecked(c.checked);
        box.SetHover(c.hover);
        box.setEnabled(!c.disabled);
        EXPECT_EQ(FrameShown(box, {6, 6}), c.frame)
            << "mode " << c.mode << " checked " << c.checked << " hover " << c.hover << " disabled "
            << c.disabled;
        // Frame 3 looks the same for ticked and empty boxes, so the state has to be checked apart
        // from the picture.
        EXPECT_EQ(box.isChecked(), c.checked) << "the state is kept";
    }
}

TEST(KVX_CheckBoxExTest, MouseOverLightsTheEmptyBoxInModeThree)
{
    QWidget page;
    SkinTestStrips::ShowHost(page);
    KVX_CheckBoxEx box(&page);
    MakeBox(box, 3);
    QTest::mouseMove(&box, {6, 6});
    EXPECT_EQ(FrameShown(box, {6, 6}), 1);
    QTest::mouseMove(&page, {300, 300});
    EXPECT_EQ(FrameShown(box, {6, 6}), 0);
}

TEST(KVX_CheckBoxExTest, TextBesideTheBoxInItsColourAndFont)
{
    QWidget page;
    SkinTestStrips::ShowHost(page);
    KVX_CheckBoxEx box(&page);
    MakeBox(box, 3);
    box.setText(QStringLiteral("\u2588"));
    EXPECT_EQ(box.GetTextColor(), QColor(91, 111, 126));
    EXPECT_EQ(box.TextFont().pixelSize() > 0, true);
    const QRect text = PixelsOfColour(box.grab().toImage(), box.GetTextColor());
    ASSERT_FALSE(text.isEmpty());
    // The text starts after the 13 pixel box and a gap of 3, that is at 16; up to three more
    // pixels are allowed for the glyph's own margin.
    EXPECT_GE(text.left(), 13 + 3);
    EXPECT_LT(text.left(), 13 + 3 + 4);
    EXPECT_LT(text.top(), 8);
}

TEST(KVX_CheckBoxExTest, StackedStripAndNoStrip)
{
    QWidget page;
    SkinTestStrips::ShowHost(page);
    KVX_CheckBoxEx stacked(&page);
    stacked.SetMode(3);
    stacked.SetHorizontal(false);
    // The last argument stacks the frames, matching SetHorizontal(false) above; frame 2 is then
    // found by its offset downwards.
    ASSERT_TRUE(stacked.SetBitmap(MakeStrip(4, {13, 13}, false)));
    stacked.setChecked(true);
    stacked.setGeometry(0, 0, 60, 16);
    stacked.show();
    EXPECT_EQ(FrameShown(stacked, {6, 6}), 2);

    KVX_CheckBoxEx bare(&page);
    EXPECT_FALSE(bare.SetBitmap(QPixmap()));
    bare.setText(QStringLiteral("\u2588"));
    bare.setGeometry(0, 30, 60, 16);
    bare.show();
    const QImage image = page.grab(bare.geometry()).toImage();
    // Without a strip the text is left out as well, although it was set: the area stays entirely
    // white.
    EXPECT_EQ(PixelsOfColour(image, Qt::white), image.rect());
}

// A notice that arrives after its check box is gone names no sender.
TEST(KVX_CheckBoxExTest, NoticeOutlivingItsCheckBox)
{
    RecordingPage page;
    SkinTestStrips::ShowHost(page);
    auto* box = new KVX_CheckBoxEx(&page);
    MakeBox(*box, 1);
    QTest::mouseClick(box, Qt::LeftButton, {}, {6, 6});
    // The notice survives this because it is queued for the page. Qt discards posted events only
    // when their receiver is destroyed.
    delete box;
    QCoreApplication::sendPostedEvents(&page, KVX_CheckBoxEvent::EventType);
    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(page.received[0].first, nullptr);
    EXPECT_EQ(page.received[0].second, 1);
}
