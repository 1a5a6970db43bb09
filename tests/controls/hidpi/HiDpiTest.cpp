// Runs in processes of their own whose screens have a device pixel ratio of 2 or 1.5
// (QT_SCALE_FACTOR, see CMakeLists.txt): the skinned controls draw the double-size art there.
#include <optional>
#include <tuple>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/CXPTabCtrl.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_ListCtrlEx.h"
#include "controls/KVX_Skin_Button.h"
#include "res/ResourceIds.h"
#include "res/ResourceLoader.h"

using namespace KVX::KVX_Control;

namespace
{

QImage Rgb(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(1.0);
    return out;
}

// The double-size picture of a bitmap, as drawn by the art generator.
QImage DoubleArt(int id)
{
    const QImage art(Ombrelic::BitmapResourcePath2x(id));
    EXPECT_FALSE(art.isNull()) << id;
    return Rgb(art);
}

// Number of pixels in which a grab differs from a picture of the same size; -1 for another
// size. Pixels of the picture in the key colour (see-through) are not compared.
int DifferingPixels(const QImage& a, const QImage& b, std::optional<QRgb> key = std::nullopt)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += b.pixel(x, y) != key && a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

void ShowHost(QWidget& host)
{
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    host.resize(480, 400);
    host.move(0, 0);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mouseMove(&host, QPoint(398, 1));
}

} // namespace

TEST(AtRatio2, ScreensAskForTheDoubleArt)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
    const QPixmap strip = Ombrelic::LoadBitmapResource(145);
    EXPECT_EQ(strip.devicePixelRatio(), 2.0);
    EXPECT_EQ(strip.deviceIndependentSize().toSize(), QSize(240, 26));
}

// A page command button shows each of its frames at full resolution: its grab is exactly the
// frame of the double-size strip, while the button keeps the size of a 1x frame.
TEST(AtRatio2, CommandButtonGrabIsTheDoubleArt)
{
    struct Case {
        int id;
        int frameWidth;
    };
    const Case cases[] = {{145, 80}, {146, 110}, {149, 90}, {154, 60}, {162, 120}};
    enum class State { Rest, Pressed, Disabled };
    const State states[] = {State::Rest, State::Pressed, State::Disabled};
    for (const Case& c : cases) {
        for (const State state : states) {
            const int frame = static_cast<int>(state);
            QWidget host;
            ShowHost(host);
            KVX_ButtonEx button(&host);
            button.SetStyle(1);
            button.SetHorizontal(true);
            ASSERT_TRUE(button.SetBitmap(c.id));
            button.move(10, 10);
            button.show();
            button.setDown(state == State::Pressed);
            button.setEnabled(state != State::Disabled);
            const QPixmap grab = button.grab();
            EXPECT_EQ(button.size(), QSize(c.frameWidth, 26)) << c.id;
            const QImage expected =
                DoubleArt(c.id).copy(frame * c.frameWidth * 2, 0, c.frameWidth * 2, 52);
            EXPECT_EQ(DifferingPixels(Rgb(grab.toImage()), expected), 0)
                << "bitmap " << c.id << " frame " << frame;
        }
    }
}

// The caption buttons of the window take their strip from the loader, five frames of 20 x 20.
TEST(AtRatio2, CaptionButtonFramesAreTheDoubleArt)
{
    for (const int id :
         {Ombrelic::ResourceId::kCloseButtonBitmap, Ombrelic::ResourceId::kMinimizeButtonBitmap}) {
        QWidget host;
        ShowHost(host);
        KVX_ButtonEx button(&host);
        button.SetStyle(4);
        button.SetHorizontal(true);
        ASSERT_TRUE(button.SetBitmap(Ombrelic::LoadBitmapResource(id)));
        button.show();
        const QImage grab = Rgb(button.grab().toImage());
        const QSize frame = button.size() * 2;
        EXPECT_EQ(DifferingPixels(grab, DoubleArt(id).copy(QRect(QPoint(0, 0), frame))), 0) << id;
    }
}

TEST(AtRatio2, CheckBoxFramesAreTheDoubleArt)
{
    QWidget host;
    ShowHost(host);
    KVX_CheckBoxEx box(&host);
    box.SetMode(3);
    ASSERT_TRUE(box.SetBitmap(Ombrelic::ResourceId::kCheckBoxBitmap));
    box.setText(QStringLiteral("회전"));
    box.move(10, 10);
    box.adjustSize();
    box.show();
    const QImage art = DoubleArt(Ombrelic::ResourceId::kCheckBoxBitmap);
    const int side = art.height();
    for (const bool checked : {false, true}) {
        box.setChecked(checked);
        const QImage grab = Rgb(box.grab().toImage()).copy(0, 0, side, side);
        const int frame = checked ? 2 : 0;
        EXPECT_EQ(DifferingPixels(grab, art.copy(frame * side, 0, side, side)), 0)
            << "checked " << checked;
    }
}

// The left and right caps of a skinned button are the caps of the double-size strips.
TEST(AtRatio2, SkinButtonCapsAreTheDoubleArt)
{
    QWidget host;
    ShowHost(host);
    KVX_Skin_Button button;
    button.LoadSkin();
    ASSERT_EQ(button.Create(1, 10, &host), KVX::S_OK);
    const QImage grab = Rgb(button.grab().toImage());
    ASSERT_EQ(grab.size(), button.size() * 2);
    ASSERT_EQ(grab.height(), 52);
    const QImage left = DoubleArt(160).copy(0, 0, 12, 52);
    const QImage right = DoubleArt(161).copy(0, 0, 12, 52);
    const QRgb key = qRgb(255, 0, 255);
    EXPECT_EQ(DifferingPixels(grab.copy(0, 0, 12, 52), left, key), 0);
    EXPECT_EQ(DifferingPixels(grab.copy(grab.width() - 12, 0, 12, 52), right, key), 0);
}

// Position of a picture inside another where all its pixels but those of the key colour match
// exactly; none when it is nowhere.
std::optional<QPoint> FindKeyed(const QImage& haystack, const QImage& needle, QRgb key)
{
    for (int top = 0; top + needle.height() <= haystack.height(); ++top) {
        for (int left = 0; left + needle.width() <= haystack.width(); ++left) {
            bool match = true;
            for (int y = 0; match && y < needle.height(); ++y)
                for (int x = 0; match && x < needle.width(); ++x) {
                    const QRgb pixel = needle.pixel(x, y);
                    match = pixel == key || haystack.pixel(left + x, top + y) == pixel;
                }
            if (match)
                return QPoint(left, top);
        }
    }
    return std::nullopt;
}

// A tab draws its icon cut from the double-size strip in the strip's own pixels, 15 x 15
// logical pixels large.
TEST(AtRatio2, TabIconIsTheDoubleArt)
{
    const QImage art = DoubleArt(Ombrelic::ResourceId::kTabImagesBitmap);
    for (const int icon : {0, 3, 6}) {
        QWidget host;
        ShowHost(host);
        CXPTabCtrl tabs(&host);
        ASSERT_TRUE(
            tabs.SetImageList(Ombrelic::LoadBitmapResource(Ombrelic::ResourceId::kTabImagesBitmap),
                              15, QColor(255, 0, 255)));
        EXPECT_EQ(tabs.GetImageCount(), 7);
        tabs.InsertItem(0, QStringLiteral("이미지 수집"), icon);
        tabs.setGeometry(0, 0, 160, 40);
        tabs.show();
        const QImage grab = Rgb(tabs.grab().toImage());
        const QImage tile = art.copy(icon * 30, 0, 30, 30);
        const auto at = FindKeyed(grab.copy(0, 0, 80, 80), tile, qRgb(255, 0, 255));
        EXPECT_TRUE(at.has_value()) << "icon " << icon;
    }
}

// At 1.5 a logical pixel covers one and a half pixels of the screen: the frame lines of a list
// must still show on every side, whatever its size and place, in the window as in its own grab.
TEST(AtRatio1_5, ListFrameLinesAreWhole)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 1.5) << "run with QT_SCALE_FACTOR=1.5";
    struct Case {
        QRect geometry; // logical, on the window
    };
    const Case cases[] = {{{10, 10, 302, 150}},
                          {{10, 10, 303, 150}},
                          {{11, 10, 303, 151}},
                          {{11, 11, 304, 151}},
                          {{21, 42, 415, 337}}};
    for (const Case& c : cases) {
        QWidget host;
        ShowHost(host);
        KVX_ListCtrlEx list(&host);
        list.setColumnCount(2);
        list.setGeometry(c.geometry);
        list.show();
        const QImage window = Rgb(host.grab().toImage());
        const QImage own = Rgb(list.grab().toImage());
        for (const auto& [name, image, origin] :
             {std::tuple{"window", window, QPointF(c.geometry.topLeft()) * 1.5},
              std::tuple{"own", own, QPointF()}}) {
            // Device pixels that a logical line of the list's edge covers at least half of.
            const QRectF logical(QPointF(origin), QSizeF(c.geometry.size()) * 1.5);
            const int midY = qRound(logical.center().y());
            const int midX = qRound(logical.center().x());
            const auto lineAt = [&](int x, int y) {
                const QColor colour = image.pixelColor(x, y);
                return colour.lightness() < 200; // the frame is a dark grey on a white list
            };
            const auto anyOf = [](int from, int to, auto&& test) {
                for (int i = from; i <= to; ++i)
                    if (test(i))
                        return true;
                return false;
            };
            const int left = qFloor(logical.left()), right = qCeil(logical.right()) - 1;
            const int bottom = qCeil(logical.bottom()) - 1;
            EXPECT_TRUE(anyOf(left, left + 2, [&](int x) { return lineAt(x, midY); }))
                << name << " left " << c.geometry.x() << "," << c.geometry.width();
            EXPECT_TRUE(anyOf(right - 2, right, [&](int x) { return lineAt(x, midY); }))
                << name << " right " << c.geometry.x() << "," << c.geometry.width();
            EXPECT_TRUE(anyOf(bottom - 2, bottom, [&](int y) { return lineAt(midX, y); }))
                << name << " bottom " << c.geometry.y() << "," << c.geometry.height();
        }
    }
}
