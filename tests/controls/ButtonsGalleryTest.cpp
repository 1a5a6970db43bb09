/*
 * Puts each control into its states on a stack-allocated Backdrop, grabs the result as an image
 * and compares the images of one control pairwise. A function per control class (CaptionButton,
 * PageButton, SkinButton, CheckBox, Tabs) does the fixed setup and then applies the state it is
 * given, all through Render. BuildRows gathers the images into rows, the test compares them, and
 * Compose lays them out on a sheet. No widget is reused between two images, so a state cannot leak
 * into the next one.
 */
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "controls/CXPTabCtrl.h"
#include "controls/KVX_Bitmap.h"
#include "controls/KVX_Button.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_Skin_Button.h"
#include "controls/LogicalFont.h"

// Every button, check box and tab control state drawn from the program's own bitmaps, one row
// per control, into one picture (written to $OMBRELIC_GALLERY_PNG when set). The test checks
// that the states of each control look different wherever their frames differ.

using namespace KVX::KVX_Control;

namespace
{

// A page (white) or, with a picture, the part of the main window background behind a control.
class Backdrop : public QWidget
{
  public:
    // The origin is the picture point that lands on the widget's top left corner. With {881, 0}, a
    // control placed at (14, 10) lies over picture point (895, 10). Without a picture the pixmap
    // is null and the background stays white.
    Backdrop(QSize size, QPixmap picture = {}, QPoint origin = {})
        : m_picture(std::move(picture)), m_origin(origin)
    {
        // Each capture function passes one fixed size, so images of the same row have equal
        // dimensions and can differ only in their pixels.
        resize(size);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!m_picture.isNull())
            painter.drawPixmap(-m_origin, m_picture);
    }

  private:
    QPixmap m_picture;
    QPoint m_origin;
};

struct Cell {
    // The label is drawn under the image and also names the image in a failure message.
    QString label;
    QImage image;
};

struct Row {
    // The test recognises the check box row by this title, so it is more than a caption for the
    // sheet.
    QString title;
    // The order matters in the check box row, where the test picks out cells 3 and 4 by index.
    std::vector<Cell> cells;
};

// The control made on a backdrop by make, put in a state by state, grabbed with its backdrop.
QImage Render(Backdrop& host, const std::function<void(QWidget&)>& make)
{
    // The control has to be made before show(): children present at that moment become visible
    // with their parent, while one added to a visible widget stays hidden until it is shown itself
    // and would be missing from the grab.
    make(host);
    host.show();
    return host.grab().toImage();
}

QImage CaptionButton(int bitmap, const std::function<void(KVX_Button&)>& state)
{
    // The caption buttons over the title band, at their place in the main window.
    Backdrop host({48, 40}, QPixmap(KVX_Bitmap::ResourcePath(132)), {881, 0});
    return Render(host, [&](QWidget& parent) {
        // The parent owns the control and deletes it when the host goes out of scope at the end of
        // the capture.
        auto* button = new KVX_Button(&parent);
        button->SetStyle(4);
        button->SetHorizontal(true);
        // A bitmap that fails to load is reported with its number, but the run goes on, so the
        // other controls are still drawn.
        EXPECT_TRUE(button->SetBitmap(bitmap)) << bitmap;
        button->setGeometry(14, 10, 22, 22);
        state(*button);
    });
}

// Unlike the other captures this one sets a position but no size, because the size comes from the
// frame. The extra grab in the setup settles that size before Render takes the picture with the
// backdrop.
QImage PageButton(int bitmap, const std::function<void(KVX_ButtonEx&)>& state)
{
    Backdrop host({140, 42});
    return Render(host, [&](QWidget& parent) {
        auto* button = new KVX_ButtonEx(&parent);
        button->SetStyle(1);
        button->SetHorizontal(true);
        EXPECT_TRUE(button->SetBitmap(bitmap)) << bitmap;
        button->move(10, 8);
        state(*button);
        (void)button->grab(); // first paint: the button takes its frame's size
    });
}

QImage SkinButton(const QString& caption, const std::function<void(KVX_Skin_Button&)>& state)
{
    Backdrop host({120, 42});
    return Render(host, [&](QWidget& parent) {
        auto* button = new KVX_Skin_Button;
        button->LoadSkin();
        button->SetTransparent(true);
        button->SetTransparentColor(QColor(255, 0, 255));
        button->SetCaption(caption);
        EXPECT_EQ(button->Create(5001, 10, &parent), KVX::S_OK);
        // This must come after Create, which sets a position of its own.
        button->move(10, 8); // the gallery is not a page: y 481 would be off the picture
        state(*button);
    });
}

QImage CheckBox(const QString& text, const std::function<void(KVX_CheckBoxEx&)>& state)
{
    Backdrop host({110, 30});
    return Render(host, [&](QWidget& parent) {
        auto* box = new KVX_CheckBoxEx(&parent);
        box->SetMode(3);
        EXPECT_TRUE(box->SetBitmap(144));
        box->setText(text);
        box->setGeometry(10, 8, 90, 16);
        state(*box);
    });
}

// Draws three tabs with one selected and, if hot is not negative, the mouse over another. Passing
// -1 for hot sends no mouse event at all.
QImage Tabs(int selected, int hot)
{
    Backdrop host({340, 80}, QPixmap(KVX_Bitmap::ResourcePath(132)), {0, 100});
    return Render(host, [&](QWidget& parent) {
        auto* tabs = new CXPTabCtrl(&parent);
        tabs->setGeometry(12, 14, 316, 60);
        tabs->SetImageList(QPixmap(KVX_Bitmap::ResourcePath(143)), 15, QColor(255, 0, 255));
        tabs->SetItemSize(QSize(100, 24));
        const char* texts[] = {"이미지 수집", "메타태그 삭제", "이미지 변경"};
        for (int i = 0; i < 3; ++i)
            tabs->InsertItem(i, QString::fromUtf8(texts[i]), i + 1);
        tabs->SetCurSel(selected);
        if (hot >= 0) {
            // The centre of the tab is well inside its edges, so the hit does not depend on how
            // borders are counted.
            const QPointF at = tabs->GetItemRect(hot).center();
            QMouseEvent move(QEvent::MouseMove, at, tabs->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers the move before it returns, so the hover is in place when the
            // host is grabbed, and the real cursor is not involved.
            QCoreApplication::sendEvent(tabs, &move);
        }
    });
}

// A pressed button normally has the mouse over it, so hover and down are set together for the two
// classes that also have a hover cell. The KVX_ButtonEx row has no hover cell and sets down alone.
template <class Control> std::function<void(Control&)> Pressed()
{
    return [](Control& c) {
        c.SetHover(true);
        c.setDown(true);
    };
}

// Yields 19 rows: 2 caption buttons, 13 page buttons, 2 skin buttons, the check box and the tabs.
// A new state needs only another cell, since the test pairs up whatever a row holds; in the check
// box row it should go at the end so that indices 3 and 4 keep their meaning.
std::vector<Row> BuildRows()
{
    std::vector<Row> rows;
    for (const int bitmap : {130, 131}) {
        Row row{QStringLiteral("KVX_Button %1").arg(bitmap), {}};
        row.cells = {
            {QStringLiteral("normal"), CaptionButton(bitmap, [](KVX_Button&) {})},
            {QStringLiteral("hover"),
             CaptionButton(bitmap, [](KVX_Button& b) { b.SetHover(true); })},
            {QStringLiteral("pressed"), CaptionButton(bitmap, Pressed<KVX_Button>())},
            {QStringLiteral("checked"),
             CaptionButton(bitmap, [](KVX_Button& b) { b.SetLatched(true); })},
            {QStringLiteral("disabled"),
             CaptionButton(bitmap, [](KVX_Button& b) { b.setEnabled(false); })},
        };
        rows.push_back(row);
    }
    for (const int bitmap : {145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 156, 157, 162}) {
        Row row{QStringLiteral("KVX_ButtonEx %1").arg(bitmap), {}};
        row.cells = {
            {QStringLiteral("normal"), PageButton(bitmap, [](KVX_ButtonEx&) {})},
            {QStringLiteral("pressed"),
             PageButton(bitmap, [](KVX_ButtonEx& b) { b.setDown(true); })},
            {QStringLiteral("disabled"),
             PageButton(bitmap, [](KVX_ButtonEx& b) { b.setEnabled(false); })},
        };
        rows.push_back(row);
    }
    for (const char* caption : {"이전페이지", "다음페이지"}) {
        const QString text = QString::fromUtf8(caption);
        Row row{QStringLiteral("KVX_Skin_Button"), {}};
        row.cells = {
            {QStringLiteral("normal"), SkinButton(text, [](KVX_Skin_Button&) {})},
            {QStringLiteral("hover"),
             SkinButton(text, [](KVX_Skin_Button& b) { b.SetHover(true); })},
            {QStringLiteral("pressed"), SkinButton(text, Pressed<KVX_Skin_Button>())},
            {QStringLiteral("checked"),
             SkinButton(text, [](KVX_Skin_Button& b) { b.SetLatched(true); })},
            {QStringLiteral("disabled"),
             SkinButton(text, [](KVX_Skin_Button& b) { b.setEnabled(false); })},
        };
        rows.push_back(row);
    }
    const QString boxText = QString::fromUtf8("회전적용");
    Row boxes{QStringLiteral("KVX_CheckBoxEx"), {}};
    boxes.cells = {
        {QStringLiteral("empty"), CheckBox(boxText, [](KVX_CheckBoxEx&) {})},
        {QStringLiteral("hover"), CheckBox(boxText, [](KVX_CheckBoxEx& b) { b.SetHover(true); })},
        {QStringLiteral("ticked"),
         CheckBox(boxText, [](KVX_CheckBoxEx& b) { b.setChecked(true); })},
        {QStringLiteral("disabled"),
         CheckBox(boxText, [](KVX_CheckBoxEx& b) { b.setEnabled(false); })},
        {QStringLiteral("disabled, ticked"), CheckBox(boxText,
                                                      [](KVX_CheckBoxEx& b) {
                                                          b.setChecked(true);
                                                          b.setEnabled(false);
                                                      })},
    };
    rows.push_back(boxes);
    Row tabs{QStringLiteral("CXPTabCtrl"), {}};
    tabs.cells = {
        {QStringLiteral("first selected"), Tabs(0, -1)},
        {QStringLiteral("second selected, third under the mouse"), Tabs(1, 2)},
        {QStringLiteral("third selected, first under the mouse"), Tabs(2, 0)},
    };
    rows.push_back(tabs);
    return rows;
}

// Works in two passes: the first measures the rows to size the sheet, the second draws them. Both
// must use the same spacing, or the last rows or cells would be cut off. At a device pixel ratio
// of 1 the widest row is the tabs, 150 + 3 * (340 + 16) = 1218, which gives a sheet 1250 wide.
QImage Compose(const std::vector<Row>& rows)
{
    const int margin = 16;
    const int titleWidth = 150;
    const int labelHeight = 18;
    int width = 0;
    int height = margin;
    for (const Row& row : rows) {
        int rowWidth = titleWidth;
        int rowHeight = 0;
        for (const Cell& cell : row.cells) {
            // A cell takes at least 90 pixels to leave room for its label, so a caption button 48
            // wide still advances by 90 + 16 = 106.
            rowWidth += std::max(cell.image.width(), 90) + margin;
            rowHeight = std::max(rowHeight, cell.image.height());
        }
        width = std::max(width, rowWidth);
        height += rowHeight + labelHeight + margin;
    }
    QImage sheet(width + 2 * margin, height, QImage::Format_RGB32);
    sheet.fill(QColor(240, 242, 245));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont titleFont = KVX::KVX_Draw::MakeLogicalFont(QStringLiteral("돋움"), 12, 700);
    const QFont labelFont = KVX::KVX_Draw::MakeLogicalFont(QStringLiteral("돋움"), 11);
    int y = margin;
    for (const Row& row : rows) {
        int rowHeight = 0;
        for (const Cell& cell : row.cells)
            rowHeight = std::max(rowHeight, cell.image.height());
        painter.setFont(titleFont);
        painter.setPen(QColor(48, 95, 140));
        painter.drawText(QRect(margin, y, titleWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         row.title);
        int x = margin + titleWidth;
        for (const Cell& cell : row.cells) {
            painter.drawImage(x, y, cell.image);
            painter.setPen(QColor(200, 205, 212));
            // With a one pixel pen drawRect covers one pixel more than the rectangle's width and
            // height; shrinking by one keeps the outline on the image's own edge pixels.
            painter.drawRect(
                QRect(x, y, cell.image.width(), cell.image.height()).adjusted(0, 0, -1, -1));
            painter.setFont(labelFont);
            painter.setPen(QColor(102, 102, 102));
            // The text area is wider than most cells so that a long label is not clipped at the
            // edge of its image.
            painter.drawText(QRect(x, y + rowHeight + 2, 400, labelHeight),
                             Qt::AlignLeft | Qt::AlignTop, cell.label);
            x += std::max(cell.image.width(), 90) + margin;
        }
        y += rowHeight + labelHeight + margin;
    }
    return sheet;
}

} // namespace

TEST(ButtonsGalleryTest, EveryStateOfEveryControlFromTheProgramBitmaps)
{
    const std::vector<Row> rows = BuildRows();
    for (const Row& row : rows) {
        const bool checkBox = row.title == QStringLiteral("KVX_CheckBoxEx");
        // Compares each pair once: a row of five cells gives 10 comparisons, a row of three gives
        // 3.
        for (size_t i = 0; i < row.cells.size(); ++i)
            for (size_t j = i + 1; j < row.cells.size(); ++j) {
                // A disabled check box shows the same box whether ticked or not.
                const bool same = checkBox && i == 3 && j == 4;
                // This checks in both directions: the one excepted pair must be identical, not
                // merely allowed to be.
                EXPECT_EQ(row.cells[i].image == row.cells[j].image, same)
                    << row.title.toStdString() << ": " << row.cells[i].label.toStdString() << " / "
                    << row.cells[j].label.toStdString();
            }
    }
    // The expectations above do not abort the test, so the sheet can still be written when states
    // were found to look alike.
    const QImage sheet = Compose(rows);
    if (const QByteArray path = qgetenv("OMBRELIC_GALLERY_PNG"); !path.isEmpty()) {
        // The image format follows from the file name's suffix, and a failed save fails the test.
        EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(path)));
    }
}
