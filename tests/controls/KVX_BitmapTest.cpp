/*
 * Checks that a bitmap reports its pixel size, that emptying it or failing to load a resource
 * leaves it null with size 0 x 0, and that its keyed pixmap is see-through where the source has
 * the key colour. The tests build their bitmaps from the same small two-coloured image.
 * Transparency is judged by painting onto a white target and reading single pixels back.
 */
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include "controls/KVX_Bitmap.h"

using KVX::KVX_Control::KVX_Bitmap;

namespace
{

// 4 x 2 image: left half magenta, right half green.
QPixmap KeyedPixmap()
{
    // RGB32 carries no alpha, so any transparency seen later must come from the key colour.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(0, 200, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 255));
    return QPixmap::fromImage(image);
}

} // namespace

TEST(KVX_BitmapTest, SizeAndKeyColour)
{
    KVX_Bitmap bitmap(KeyedPixmap());
    EXPECT_EQ(bitmap.GetWidth(), 4);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetSize(), QSize(4, 2));
    EXPECT_EQ(bitmap.GetTransparentColor(), QColor(255, 0, 255));
    // A bitmap without an image has the same key, so magenta is the default and is not read from
    // the picture.
    EXPECT_EQ(KVX_Bitmap().GetTransparentColor(), QColor(255, 0, 255));
    bitmap.DeleteObject();
    EXPECT_EQ(bitmap.GetSize(), QSize(0, 0));
}

TEST(KVX_BitmapTest, MissingResourceLeavesNoBitmap)
{
    KVX_Bitmap bitmap(KeyedPixmap());
    // The failed load also drops the pixmap held before it; the old picture does not stay behind.
    EXPECT_FALSE(bitmap.LoadBitmap(-12345));
    EXPECT_TRUE(bitmap.IsNull());
    EXPECT_EQ(bitmap.GetSize(), QSize(0, 0));
    EXPECT_TRUE(bitmap.GetTransparentPixmap().isNull());
    EXPECT_EQ(KVX_Bitmap::ResourcePath(145), QStringLiteral(":/bitmaps/145.png"));
}

TEST(KVX_BitmapTest, TransparentPixmapLetsTheBackgroundThroughWhereTheKeyIs)
{
    KVX_Bitmap bitmap(KeyedPixmap());
    QImage target(4, 2, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels of its target are read.
        QPainter painter(&target);
        painter.drawPixmap(0, 0, bitmap.GetTransparentPixmap());
    }
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(2, 0), QColor(0, 200, 0));
    EXPECT_EQ(target.pixelColor(3, 1), QColor(0, 200, 0));

    // Another key colour: the magenta pixels are drawn, the green ones are left out.
    bitmap.SetTransparentColor(QColor(0, 200, 0));
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        painter.drawPixmap(0, 0, bitmap.GetTransparentPixmap());
    }
    EXPECT_EQ(target.pixelColor(0, 0), QColor(255, 0, 255));
    EXPECT_EQ(target.pixelColor(3, 1), QColor(Qt::white));
}
