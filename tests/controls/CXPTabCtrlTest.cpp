#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinTestStrips.h"
#include "controls/CXPTabCtrl.h"

using SkinTestStrips::PixelsOfColour;

namespace
{

const char* const kTexts[] = {"이미지 수집", "메타태그 삭제", "이미지 변경"};

// The main window's set-up: 100 x 24 tabs, images 1 to 3 of a 15-pixel image strip.
void MakeTabs(CXPTabCtrl& tabs, QWidget& host)
{
    SkinTestStrips::ShowHost(host, {949, 688});
    tabs.setParent(&host);
    tabs.setGeometry(12, 114, 924, 562);
    tabs.SetItemSize(QSize(100, 24));
    for (int i = 0; i < 3; ++i) {
        tabs.InsertItem(i, QString::fromUtf8(kTexts[i]), i + 1);
        tabs.SetCurSel(i);
    }
    tabs.SetCurSel(0);
    tabs.show();
}

// Seven 15 x 15 images, image i a square of colour i on a magenta ground.
QPixmap ImageStrip()
{
    QImage image(105, 15, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    for (int i = 0; i < 7; ++i)
        for (int y = 3; y < 12; ++y)
            for (int x = 3; x < 12; ++x)
                image.setPixelColor(i * 15 + x, y, SkinTestStrips::FrameColour(i));
    return QPixmap::fromImage(image);
}

} // namespace

TEST(CXPTabCtrlTest, ItemsHaveTheFixedSize)
{
    QWidget host;
    CXPTabCtrl tabs;
    EXPECT_EQ(tabs.SetItemSize(QSize(100, 24)), QSize(100, 24));
    EXPECT_EQ(tabs.SetItemSize(QSize(80, 20)), QSize(100, 24));
    MakeTabs(tabs, host);
    ASSERT_EQ(tabs.GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs.GetItemRect(i).size(), QSize(100, 24)) << i;
        EXPECT_EQ(tabs.GetItemText(i), QString::fromUtf8(kTexts[i]));
        EXPECT_EQ(tabs.GetItemImage(i), i + 1);
    }
    EXPECT_EQ(tabs.GetItemRect(1).left(), tabs.GetItemRect(0).right() + 1);
    EXPECT_EQ(tabs.GetItemRect(1).top(), tabs.GetItemRect(0).top());
    EXPECT_TRUE(tabs.GetItemRect(3).isEmpty());
    // The pages go at (8, 30): inside the pane, below the tabs.
    EXPECT_TRUE(tabs.GetDisplayRect().contains(QRect(8, 30, 904, 518)));
}

TEST(CXPTabCtrlTest, ClickingATabReportsTheChange)
{
    QWidget host;
    CXPTabCtrl tabs;
    QSignalSpy changing(&tabs, &CXPTabCtrl::selChanging);
    QSignalSpy changed(&tabs, &CXPTabCtrl::selChanged);
    MakeTabs(tabs, host);
    EXPECT_EQ(changed.count(), 0) << "SetCurSel does not report";
    EXPECT_EQ(tabs.GetCurSel(), 0);

    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.GetItemRect(2).center());
    EXPECT_EQ(tabs.GetCurSel(), 2);
    ASSERT_EQ(changing.count(), 1);
    EXPECT_EQ(changing.at(0).at(0).toInt(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(tabs.GetPrevSel(), 0);

    // The same tab again, or no tab: nothing changes.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.GetItemRect(2).center());
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, {600, 12});
    EXPECT_EQ(changed.count(), 1);

    QTest::keyClick(&tabs, Qt::Key_Left);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 1);
    EXPECT_EQ(tabs.GetPrevSel(), 2);
}

TEST(CXPTabCtrlTest, SelectionAndItemEdits)
{
    CXPTabCtrl tabs;
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_EQ(tabs.SetCurSel(0), -1);
    EXPECT_EQ(tabs.InsertItem(-1, QStringLiteral("x")), -1);
    EXPECT_EQ(tabs.InsertItem(5, QStringLiteral("a")), 0);
    EXPECT_EQ(tabs.InsertItem(1, QStringLiteral("b")), 1);
    EXPECT_EQ(tabs.SetCurSel(1), -1);
    EXPECT_EQ(tabs.SetCurSel(7), -1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    // Inserting before the selected tab keeps the same tab selected.
    EXPECT_EQ(tabs.InsertItem(0, QStringLiteral("c")), 0);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(tabs.GetItemText(2), QStringLiteral("b"));
    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_TRUE(tabs.DeleteItem(1));
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_FALSE(tabs.DeleteItem(4));
    tabs.DeleteAllItems();
    EXPECT_EQ(tabs.GetItemCount(), 0);
}

TEST(CXPTabCtrlTest, ImageListFromAMagentaKeyedStrip)
{
    QWidget host;
    CXPTabCtrl tabs;
    EXPECT_FALSE(tabs.HasImageList());
    EXPECT_FALSE(tabs.SetImageList(QPixmap(), 15));
    EXPECT_FALSE(tabs.SetImageList(ImageStrip(), 0));
    EXPECT_FALSE(tabs.SetImageList(ImageStrip(), 200));
    ASSERT_TRUE(tabs.SetImageList(ImageStrip(), 15));
    EXPECT_EQ(tabs.GetImageCount(), 7);

    MakeTabs(tabs, host);
    const QImage image = tabs.grab().toImage();
    for (int i = 0; i < 3; ++i) {
        // Image i + 1, 6 pixels in from the tab's left edge, its magenta ground left out.
        const QRect square = PixelsOfColour(image, SkinTestStrips::FrameColour(i + 1));
        ASSERT_FALSE(square.isEmpty()) << i;
        EXPECT_EQ(square.left(), tabs.GetItemRect(i).left() + 6 + 3) << i;
        EXPECT_EQ(square.size(), QSize(9, 9)) << i;
    }
    EXPECT_TRUE(PixelsOfColour(image, QColor(255, 0, 255)).isEmpty());
}

// The selected tab stands 2 pixels larger all round; the tab under the mouse lights.
TEST(CXPTabCtrlTest, SelectedTabIsLargerAndTheHotTabLights)
{
    QWidget host;
    CXPTabCtrl tabs;
    MakeTabs(tabs, host);
    const QImage before = host.grab(tabs.geometry()).toImage();
    const QRect first = tabs.GetItemRect(0);
    const QRect second = tabs.GetItemRect(1);
    const QColor background(Qt::white);
    // Above the tabs there is the host's white; the selected tab covers the two rows above
    // its normal rectangle, the others do not.
    EXPECT_NE(before.pixelColor(first.center().x(), first.top() - 2), background);
    EXPECT_EQ(before.pixelColor(second.center().x(), second.top() - 2), background);
    EXPECT_NE(before.pixelColor(second.center().x(), second.top() + 1), background);

    const QPoint probe(second.left() + 80, second.bottom() - 3);
    QTest::mouseMove(&tabs, second.center());
    const QImage hot = host.grab(tabs.geometry()).toImage();
    EXPECT_NE(hot.pixelColor(probe), before.pixelColor(probe));
    QTest::mouseMove(&host, {940, 5});
    const QImage after = host.grab(tabs.geometry()).toImage();
    EXPECT_EQ(after.pixelColor(probe), before.pixelColor(probe));
}
