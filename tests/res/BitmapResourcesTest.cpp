#include <algorithm>
#include <vector>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include "res/ResourceLoader.h"

using namespace Ombrelic;

namespace
{

const QColor kMagenta(255, 0, 255);

QImage Bitmap(int id)
{
    return LoadBitmapResource(id).toImage();
}

QImage Frame(const QImage& strip, int frameWidth, int index)
{
    return strip.copy(index * frameWidth, 0, frameWidth, strip.height());
}

int Luma(QRgb c)
{
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

bool IsMagenta(QRgb c)
{
    return QColor(c) == kMagenta;
}

// Label pixels of a button frame: darker than the face at the same row, read just inside
// the left border where no label reaches.
struct Ink {
    int count = 0;
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    int darkest = 255;
    double weight = 0, sumX = 0, sumY = 0; // darkness-weighted centre of the label
    double centreX() const { return sumX / weight; }
    double centreY() const { return sumY / weight; }
};

Ink FindInk(const QImage& frame)
{
    Ink ink;
    for (int y = 4; y < frame.height() - 4; ++y) {
        const int face = Luma(frame.pixel(3, y));
        for (int x = 4; x < frame.width() - 4; ++x) {
            const int luma = Luma(frame.pixel(x, y));
            if (luma < face) {
                ink.weight += face - luma;
                ink.sumX += double(face - luma) * x;
                ink.sumY += double(face - luma) * y;
            }
            if (face - luma < 30)
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.darkest = std::min(ink.darkest, luma);
        }
    }
    return ink;
}

struct Strip {
    int id;
    int frameWidth;
    int frames;
};

// Every multi-frame strip with its frame layout.
const Strip kStrips[] = {
    {130, 20, 5},  {131, 20, 5}, {144, 13, 4}, {145, 80, 3},  {146, 110, 3},
    {147, 110, 3}, {148, 70, 3}, {149, 90, 3}, {150, 70, 3},  {151, 120, 3},
    {152, 90, 3},  {153, 90, 3}, {154, 60, 3}, {156, 120, 3}, {157, 120, 3},
    {162, 120, 3}, {159, 1, 5},  {160, 6, 5},  {161, 6, 5},
};

// Page command buttons: frames normal, pressed, disabled, each with its label.
const Strip kLabelledButtons[] = {
    {145, 80, 3},  {146, 110, 3}, {147, 110, 3}, {148, 70, 3},  {149, 90, 3},  {150, 70, 3},
    {151, 120, 3}, {153, 90, 3},  {154, 60, 3},  {156, 120, 3}, {157, 120, 3}, {162, 120, 3},
};

} // namespace

TEST(BitmapResources, EmbeddedWithoutAnySetup)
{
    // No initialisation call anywhere: linking res is enough for the resource paths to work.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/bitmaps/132.png")));
    EXPECT_EQ(QImage(QStringLiteral(":/bitmaps/145.png")).size(), QSize(240, 26));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/dialogs/141.tsv")));
}

TEST(BitmapResources, EveryBitmapHasItsExactSizeAndNoAlpha)
{
    struct Case {
        int id, width, height;
    };
    const Case cases[] = {
        {130, 100, 20}, {131, 100, 20}, {132, 949, 688}, {143, 105, 15}, {144, 52, 13},
        {145, 240, 26}, {146, 330, 26}, {147, 330, 26},  {148, 210, 26}, {149, 270, 26},
        {150, 210, 26}, {151, 360, 26}, {152, 270, 26},  {153, 270, 26}, {154, 180, 26},
        {156, 360, 26}, {157, 360, 26}, {159, 5, 26},    {160, 30, 26},  {161, 30, 26},
        {162, 360, 26}, {20002, 1, 24}, {20003, 1, 24},  {20004, 2, 24},
    };
    for (const Case& c : cases) {
        const QPixmap pixmap = LoadBitmapResource(c.id);
        ASSERT_FALSE(pixmap.isNull()) << c.id;
        EXPECT_EQ(pixmap.size(), QSize(c.width, c.height)) << c.id;
        EXPECT_FALSE(pixmap.toImage().hasAlphaChannel()) << c.id << " must be 24-bit";
    }
}

TEST(BitmapResources, MissingBitmapGivesNullPixmap)
{
    for (int id : {0, 128, 155, 158, 20001, -145})
        EXPECT_TRUE(LoadBitmapResource(id).isNull()) << id;
    EXPECT_EQ(BitmapResourcePath(145), QStringLiteral(":/bitmaps/145.png"));
}

TEST(BitmapResources, FramesOfEachStripDiffer)
{
    for (const Strip& strip : kStrips) {
        const QImage image = Bitmap(strip.id);
        ASSERT_EQ(image.width(), strip.frameWidth * strip.frames) << strip.id;
        for (int a = 0; a < strip.frames; ++a)
            for (int b = a + 1; b < strip.frames; ++b)
                EXPECT_NE(Frame(image, strip.frameWidth, a), Frame(image, strip.frameWidth, b))
                    << strip.id << ": frames " << a << " and " << b;
    }
}

TEST(BitmapResources, ButtonLabelsArePaintedCentredInEveryFrame)
{
    for (const Strip& strip : kLabelledButtons) {
        SCOPED_TRACE(strip.id);
        const QImage image = Bitmap(strip.id);
        const Ink normal = FindInk(Frame(image, strip.frameWidth, 0));
        const Ink pressed = FindInk(Frame(image, strip.frameWidth, 1));
        const Ink disabled = FindInk(Frame(image, strip.frameWidth, 2));
        EXPECT_GT(pressed.count, 20);
        for (const Ink* ink : {&normal, &disabled}) {
            EXPECT_GT(ink->count, 20);
            // Centred within 3 pixels (the doubled centre within 6), glyph bearings allowed for.
            EXPECT_LE(std::abs(ink->left + ink->right - (strip.frameWidth - 1)), 6)
                << ink->left << ".." << ink->right;
            EXPECT_LE(std::abs(ink->top + ink->bottom - 25), 6);
            EXPECT_GE(ink->left, 4); // the label fits inside the face
            EXPECT_LE(ink->right, strip.frameWidth - 5);
        }
        EXPECT_LT(normal.darkest, 100);                   // dark text at rest
        EXPECT_GT(disabled.darkest, normal.darkest + 40); // greyed when disabled
        // The pressed label moves down and right by one pixel.
        EXPECT_NEAR(pressed.centreX() - normal.centreX(), 1.0, 0.35);
        EXPECT_NEAR(pressed.centreY() - normal.centreY(), 1.0, 0.35);
    }
}

TEST(BitmapResources, SpareButtonFaceCarriesNoLabel)
{
    const QImage image = Bitmap(152);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(FindInk(Frame(image, 90, frame)).count, 0) << frame;
}

TEST(BitmapResources, TabImagesSitOnTheMagentaKey)
{
    const QImage strip = Bitmap(143);
    std::vector<QImage> icons;
    for (int i = 0; i < 7; ++i) {
        const QImage icon = Frame(strip, 15, i);
        icons.push_back(icon);
        int keyed = 0;
        int fringe = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                const QRgb c = icon.pixel(x, y);
                if (IsMagenta(c))
                    ++keyed;
                else if (qRed(c) > 200 && qBlue(c) > 200 && qGreen(c) < 80)
                    ++fringe; // a pink edge would show round the icon on a light tab
            }
        EXPECT_TRUE(IsMagenta(icon.pixel(0, 0))) << i;
        EXPECT_GT(keyed, 20) << i;
        EXPECT_GT(15 * 15 - keyed, 40) << i << " has too little drawn";
        EXPECT_EQ(fringe, 0) << i;
    }
    // The three images the tabs use are different pictures.
    EXPECT_NE(icons[1], icons[2]);
    EXPECT_NE(icons[2], icons[3]);
    EXPECT_NE(icons[1], icons[3]);
}

TEST(BitmapResources, CaptionButtonsMatchTheTitleBandUnderThem)
{
    const QImage background = Bitmap(132);
    struct Case {
        int id;
        QPoint at;
    };
    for (const Case& c : {Case{130, QPoint(918, 10)}, Case{131, QPoint(895, 10)}}) {
        SCOPED_TRACE(c.id);
        const QImage strip = Bitmap(c.id);
        const QImage normal = Frame(strip, 20, 0);
        // The normal frame is the band itself except for the glyph, so its edges are seamless.
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(normal.pixel(i, 0), background.pixel(c.at.x() + i, c.at.y()));
            EXPECT_EQ(normal.pixel(i, 19), background.pixel(c.at.x() + i, c.at.y() + 19));
        }
        // A white glyph at rest, a faint one when disabled.
        auto brightest = [](const QImage& frame) {
            int best = 0;
            for (int y = 4; y < 16; ++y)
                for (int x = 4; x < 16; ++x)
                    best = std::max(best, Luma(frame.pixel(x, y)));
            return best;
        };
        EXPECT_GT(brightest(normal), 240);
        EXPECT_LT(brightest(Frame(strip, 20, 4)), brightest(normal) - 40);
    }
}

TEST(BitmapResources, MainWindowBackgroundLayout)
{
    const QImage background = Bitmap(132);
    auto red = [](QRgb c) {
        return qRed(c) > 150 && qRed(c) > qGreen(c) + 90 && qRed(c) > qBlue(c) + 90;
    };
    auto light = [](QRgb c) { return qRed(c) >= 220 && qGreen(c) >= 220 && qBlue(c) >= 220; };

    // The version text box stays plain red, so the white text the window writes there reads.
    for (int y = 15; y < 25; ++y)
        for (int x = 136; x < 216; ++x)
            ASSERT_TRUE(red(background.pixel(x, y))) << x << "," << y;
    // The name is drawn left of it in white.
    int white = 0;
    for (int y = 5; y < 35; ++y)
        for (int x = 40; x < 134; ++x)
            white += Luma(background.pixel(x, y)) > 240;
    EXPECT_GT(white, 100);
    // Red band behind the caption buttons, light body where the tab control goes.
    EXPECT_TRUE(red(background.pixel(930, 20)));
    EXPECT_TRUE(red(background.pixel(500, 5)));
    EXPECT_TRUE(light(background.pixel(474, 400)));
    EXPECT_TRUE(light(background.pixel(20, 110)));
    // Light grey band between the title band and the body, darker than the body.
    const QRgb grey = background.pixel(600, 70);
    EXPECT_TRUE(light(grey));
    EXPECT_LT(Luma(grey), Luma(background.pixel(600, 300)));
}

TEST(BitmapResources, CheckBoxStatesOnWhite)
{
    const QImage strip = Bitmap(144);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 52; ++x)
            ASSERT_FALSE(IsMagenta(strip.pixel(x, y))) << "check boxes are copied as they are";
    // The ticked box is filled and carries a white tick; the empty one is white inside.
    const QImage ticked = Frame(strip, 13, 2);
    EXPECT_LT(Luma(ticked.pixel(2, 2)), 180);
    int tick = 0;
    for (int y = 2; y < 11; ++y)
        for (int x = 2; x < 11; ++x)
            tick += Luma(ticked.pixel(x, y)) > 230;
    EXPECT_GT(tick, 6);
    EXPECT_GT(Luma(Frame(strip, 13, 0).pixel(6, 6)), 235);
}

TEST(BitmapResources, HeaderStripsHaveTheBlueTopLine)
{
    const QColor blue(0, 203, 255);
    for (int id : {20002, 20003, 20004}) {
        const QImage strip = Bitmap(id);
        for (int x = 0; x < strip.width(); ++x)
            EXPECT_EQ(strip.pixelColor(x, 0), blue) << id;
        for (int y = 1; y < 23; ++y)
            EXPECT_GE(Luma(strip.pixel(0, y)), 230) << id << " row " << y;
    }
    const QImage divider = Bitmap(20004);
    for (int y = 1; y < 24; ++y)
        EXPECT_EQ(divider.pixelColor(1, y), QColor(215, 215, 215)) << y;
}

TEST(BitmapResources, SkinPartsJoinWithoutSeamAndKeyTheirCorners)
{
    const QImage middle = Bitmap(159);
    const QImage left = Bitmap(160);
    const QImage right = Bitmap(161);
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(IsMagenta(left.pixel(frame * 6, 0)));
        EXPECT_TRUE(IsMagenta(right.pixel(frame * 6 + 5, 0)));
        EXPECT_TRUE(IsMagenta(left.pixel(frame * 6, 25)));
        for (int y = 0; y < 26; ++y) {
            ASSERT_FALSE(IsMagenta(middle.pixel(frame, y)));
            // Where the caps meet the stretched middle, the faces agree.
            for (QRgb cap : {left.pixel(frame * 6 + 5, y), right.pixel(frame * 6, y)}) {
                const QRgb mid = middle.pixel(frame, y);
                EXPECT_LE(std::abs(qRed(cap) - qRed(mid)), 8) << y;
                EXPECT_LE(std::abs(qGreen(cap) - qGreen(mid)), 8) << y;
                EXPECT_LE(std::abs(qBlue(cap) - qBlue(mid)), 8) << y;
            }
        }
    }
}

TEST(BitmapResources, ProgramIconHasLargeAndSmallSizes)
{
    const QIcon icon = LoadIconResource(128);
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    const QImage large(QStringLiteral(":/icons/128.png"));
    EXPECT_EQ(qAlpha(large.pixel(0, 0)), 0); // rounded tile on a transparent square
    EXPECT_EQ(qAlpha(large.pixel(128, 128)), 255);
    EXPECT_TRUE(LoadIconResource(127).isNull());
}

// Every bitmap comes with its double-size picture for denser screens: exactly twice as wide
// and high, so its frames keep their places. The loader hands it out, with a device pixel ratio
// of 2 and the logical size of the plain one, where the ratio is above 1.
TEST(BitmapResources, EveryBitmapHasItsDoubleSizePicture)
{
    const QStringList files = QDir(QStringLiteral(":/bitmaps")).entryList(QDir::Files);
    int plain = 0;
    for (const QString& file : files) {
        if (file.contains(QLatin1Char('@')))
            continue;
        ++plain;
        bool numeric = false;
        const int id = QFileInfo(file).baseName().toInt(&numeric);
        ASSERT_TRUE(numeric) << file.toStdString();
        const QImage single(BitmapResourcePath(id));
        const QImage doubled(BitmapResourcePath2x(id));
        ASSERT_FALSE(doubled.isNull()) << id;
        EXPECT_EQ(doubled.size(), single.size() * 2) << id;

        const struct {
            qreal ratio;
            bool wantsDouble;
        } cases[] = {{1.0, false}, {1.5, true}, {2.0, true}, {3.0, true}};
        for (const auto& c : cases) {
            const QPixmap loaded = LoadBitmapResource(id, c.ratio);
            EXPECT_EQ(loaded.deviceIndependentSize().toSize(), single.size())
                << id << " at " << c.ratio;
            EXPECT_EQ(loaded.devicePixelRatio(), c.wantsDouble ? 2.0 : 1.0)
                << id << " at " << c.ratio;
            QImage image = loaded.toImage().convertToFormat(QImage::Format_RGB32);
            image.setDevicePixelRatio(1.0);
            const QImage& want = c.wantsDouble ? doubled : single;
            EXPECT_EQ(image, want.convertToFormat(QImage::Format_RGB32)) << id << " at " << c.ratio;
        }
    }
    EXPECT_EQ(plain, 24);
    EXPECT_EQ(files.size(), 2 * plain);
}

TEST(BitmapResources, MissingBitmapIsNullAtEveryRatio)
{
    for (const qreal ratio : {1.0, 2.0})
        EXPECT_TRUE(LoadBitmapResource(999, ratio).isNull()) << ratio;
}
