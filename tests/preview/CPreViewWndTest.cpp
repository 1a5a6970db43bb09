/*
 * Renders CPreViewWnd off screen and checks the pixels of its box. Each test sizes the widget,
 * passes a bitmap to SetImage and reads the result through grab(), so no window has to be shown.
 * Together they cover where the image lands, that enlarging does not blend colours, that a palette
 * is respected, and that the box turns white when it has nothing to draw. White is the background,
 * so NonWhiteBounds finds the drawn area.
 */
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "PreviewTestImages.h"
#include "TestFiles.h"
#include "preview/CPreViewWnd.h"

using PreviewTest::Bitmap;
using PreviewTest::NonWhiteBounds;
using PreviewTest::SolidBitmap;

namespace
{

bool AllWhite(const QImage& image)
{
    return NonWhiteBounds(image).isNull();
}

} // namespace

TEST(PreViewWnd, FitsTheImageIntoTheBox)
{
    // The tighter side sets the scale and the other is centred. 400 x 200 fills the width of 240,
    // giving a height of 120 and a top of (180 - 120) / 2 = 30. For 100 x 333 the width is 180 *
    // 100 / 333, cut to 54, and the left edge is (240 - 54) / 2 = 93.
    struct Case {
        int imageWidth, imageHeight;
        QRect expected;
    } const cases[] = {
        {400, 200, QRect(0, 30, 240, 120)}, {200, 400, QRect(75, 0, 90, 180)},
        {400, 300, QRect(0, 0, 240, 180)}, // the box's proportions, equality included
        {10, 10, QRect(30, 0, 180, 180)},  // enlarged
        {100, 333, QRect(93, 0, 54, 180)}, // 54.05 truncated
        {1, 1000, QRect(120, 0, 0, 180)},  // thinner than a pixel: nothing to draw
        {1000, 1, QRect(0, 90, 240, 0)},
    };
    const QColor colour(30, 40, 220);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.imageWidth) + " x " + std::to_string(c.imageHeight));
        EXPECT_EQ(CPreViewWnd::FitRect(240, 180, c.imageWidth, c.imageHeight), c.expected);

        Bitmap bitmap = SolidBitmap(c.imageWidth, c.imageHeight, colour);
        CPreViewWnd preview;
        preview.resize(240, 180);
        ASSERT_TRUE(
            preview.SetImage(FreeImage_GetInfo(bitmap.get()), FreeImage_GetBits(bitmap.get())));
        const QImage shown = preview.grab().toImage();
        ASSERT_EQ(shown.size(), QSize(240, 180));
        // An expected rectangle with no width or height still has a position, but an all-white
        // picture yields a null QRect, so the two are made equal here.
        EXPECT_EQ(NonWhiteBounds(shown), c.expected.isEmpty() ? QRect() : c.expected);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(QColor(shown.pixel(c.expected.center())), colour);
        }
    }
}

TEST(PreViewWnd, ScalesWithoutSmoothing)
{
    // A 2 x 2 checker enlarged to 180 x 180 keeps hard edges: every pixel is one of the two
    // colours, and each quarter is a single colour.
    Bitmap bitmap = SolidBitmap(2, 2, Qt::red);
    RGBQUAD blue{};
    blue.rgbBlue = 255;
    FreeImage_SetPixelColor(bitmap.get(), 1, 0, &blue);
    FreeImage_SetPixelColor(bitmap.get(), 0, 1, &blue);

    CPreViewWnd preview;
    preview.resize(240, 180);
    ASSERT_TRUE(preview.SetImage(FreeImage_GetInfo(bitmap.get()), FreeImage_GetBits(bitmap.get())));
    const QImage shown = preview.grab().toImage();
    // Wrong pixels are counted so that a failure gives one message instead of up to 43200.
    int wrong = 0;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 240; ++x) {
            QRgb want = qRgb(255, 255, 255);
            // The square spans x 30 to 209, so its middle is at x 120 and y 90. Top left and
            // bottom right make both comparisons agree and are blue; (200, 10) makes them differ
            // and is red.
            if (x >= 30 && x < 210) // the top row is FreeImage's row 1: blue, red
                want = (x < 120) == (y < 90) ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
            wrong += shown.pixel(x, y) != want ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PreViewWnd, PalettePngIsDrawnInItsOwnColours)
{
    Bitmap bitmap(FreeImage_Load(FIF_PNG, OmbrelicTest::Fixture("preview_palette.png").c_str()));
    ASSERT_TRUE(bitmap);
    // Makes sure the fixture still loads as an 8-bit palette image; otherwise the test would pass
    // without touching palette drawing.
    ASSERT_EQ(FreeImage_GetBPP(bitmap.get()), 8u);
    ASSERT_EQ(FreeImage_GetColorType(bitmap.get()), FIC_PALETTE);

    CPreViewWnd preview;
    preview.resize(240, 120); // the image's proportions: every pixel becomes 60 x 60
    ASSERT_TRUE(preview.SetImage(FreeImage_GetInfo(bitmap.get()), FreeImage_GetBits(bitmap.get())));
    // Released before the box is painted, so the preview must draw from its own copy.
    bitmap.reset();
    const QImage shown = preview.grab().toImage();
    const QColor expected[2][4] = {
        {QColor(200, 30, 40), QColor(20, 160, 60), QColor(30, 40, 220), QColor(250, 230, 20)},
        {QColor(120, 20, 140), QColor(10, 200, 210), QColor(255, 128, 0), QColor(90, 60, 30)},
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(QColor(shown.pixel(60 * x + 30, 60 * y + 30)), expected[y][x])
                << x << "," << y;
}

TEST(PreViewWnd, EmptyClearedOrFailedBoxIsWhite)
{
    CPreViewWnd preview;
    preview.resize(240, 180);
    EXPECT_TRUE(AllWhite(preview.grab().toImage()));

    Bitmap bitmap = SolidBitmap(40, 30, Qt::black);
    ASSERT_TRUE(preview.SetImage(FreeImage_GetInfo(bitmap.get()), FreeImage_GetBits(bitmap.get())));
    // Shows that this bitmap is visible when drawn, which gives the white checks after it their
    // meaning.
    EXPECT_FALSE(AllWhite(preview.grab().toImage()));
    preview.Clear();
    EXPECT_TRUE(preview.DibSection().IsEmpty());
    EXPECT_TRUE(AllWhite(preview.grab().toImage()));

    // A bitmap the box cannot take replaces the one it showed.
    ASSERT_TRUE(preview.SetImage(FreeImage_GetInfo(bitmap.get()), FreeImage_GetBits(bitmap.get())));
    Bitmap deep(FreeImage_AllocateT(FIT_RGB16, 40, 30));
    EXPECT_FALSE(preview.SetImage(FreeImage_GetInfo(deep.get()), FreeImage_GetBits(deep.get())));
    EXPECT_TRUE(AllWhite(preview.grab().toImage()));
}
