// Runs in a process of its own whose screen has a device pixel ratio of 2 (QT_SCALE_FACTOR, see
// CMakeLists.txt): the window draws its double-size background, pixel for pixel.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "app/COmbrelicDlg.h"
#include "pageframe/KVX_PopupBase.h"
#include "res/ResourceIds.h"
#include "res/ResourceLoader.h"

TEST(MainWindowAtRatio2, BackgroundIsTheDoubleArt)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
    Ombrelic::DeploymentSettings settings;
    COmbrelicDlg::Services services;
    services.checkUpdate = [](std::string& own) {
        own = "1,0,0,5";
        return 0;
    };
    services.startDetached = [](const QString&, const QStringList&, const QString&) {
        return true;
    };
    services.makePage = [](int index, QWidget* tab) -> KVX::KVX_Frame::KVX_PopupBase* {
        return new KVX::KVX_Frame::KVX_PopupBase(141 + index, tab);
    };
    COmbrelicDlg window(settings, services);
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), QSize(949, 688));

    QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.setDevicePixelRatio(1.0);
    ASSERT_EQ(shot.size(), QSize(1898, 1376));
    const QImage art =
        QImage(Ombrelic::BitmapResourcePath2x(Ombrelic::ResourceId::kMainBackgroundBitmap))
            .convertToFormat(QImage::Format_RGB32);
    // The logo and the name in the title band, and the strip of the band right of the version
    // text up to the caption buttons: nothing but the background is drawn there.
    for (const QRect area : {QRect(0, 0, 260, 100), QRect(480, 0, 1280, 100)}) {
        int differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                differing += shot.pixel(x, y) != art.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << area.x() << "," << area.y();
    }
}
