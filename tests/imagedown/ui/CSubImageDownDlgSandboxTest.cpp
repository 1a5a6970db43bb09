#include <QListWidget>

#include "SearchPageTestSupport.h"
#include "decoder/SandboxDecoder.h"

namespace SearchPageTest
{
namespace
{

using PageWithSandbox = PageFixture;

// The program's own decoder, the helper in its sandbox, draws the previews.
TEST_F(PageWithSandbox, TheSandboxedDecoderDrawsJpegAndPngPreviewsOnly)
{
    Ombrelic::SandboxDecoder::Options options;
    options.helperPath = OMBRELIC_DECODER;
    CreatePage(m_service.Settings(), std::make_unique<Ombrelic::SandboxDecoder>(options));

    const QRgb red = qRgb(255, 0, 0);
    m_service.SetFile("/p/0.png", Picture(FIF_PNG, 150, 100, red));
    m_service.SetFile("/p/1.jpg", Picture(FIF_JPEG, 100, 100, red));
    m_service.SetFile("/p/2.gif", Picture(FIF_GIF, 100, 100, red));
    m_service.SetFile("/p/3.png", "not a picture");
    SearchFor(4, {{0, "/p/0.png", "/w.jpg", "/l.jpg"},
                  {1, "/p/1.jpg", "/w.jpg", "/l.jpg"},
                  {2, "/p/2.gif", "/w.jpg", "/l.jpg"},
                  {3, "/p/3.png", "/w.jpg", "/l.jpg"}});
    ASSERT_EQ(ResultList()->count(), 4);
    EXPECT_EQ(Tile(0).pixel(70, 22), qRgb(255, 255, 255));
    EXPECT_EQ(Tile(0).pixel(70, 23), red);
    EXPECT_GT(qRed(Tile(1).pixel(70, 70)), 240);
    EXPECT_LT(qGreen(Tile(1).pixel(70, 70)), 16);
    // A GIF and bytes that are no picture leave white tiles; their records stay usable.
    for (int k : {2, 3}) {
        EXPECT_EQ(Tile(k).pixel(70, 70), qRgb(255, 255, 255)) << k;
        EXPECT_EQ(Tile(k).pixel(0, 0), qRgb(192, 192, 192)) << k;
        EXPECT_EQ(m_page->Records().GetAt(k).nId, k);
    }
}

} // namespace
} // namespace SearchPageTest
