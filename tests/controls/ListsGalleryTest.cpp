/*
 * Builds a page of controls through small helper functions, puts each into its state by direct
 * calls, and grabs the page once into an image. The page owns every control as its parent, so the
 * helpers can hand out plain pointers and nothing is deleted by hand. A few checks then confirm
 * the page size, the header height and the colour of a selected row; the rest is left to the eye.
 */
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include "ListsPixels.h"
#include "controls/CCJFlatComboBox.h"
#include "controls/CXPGroupBox.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "controls/KVX_Skin_HeaderCtrl.h"

using namespace KVX::KVX_Control;

// Renders the list, header, static text, group box and combo box in their states on one white
// page, the way the pages configure them. With OMBRELIC_GALLERY_DIR set, the picture is written
// there as lists_gallery.png for a person to look at.
namespace
{

const QColor kGrey(102, 102, 102);
const QColor kBlue(0, 0, 255);

// Sets a white background to match the page. Callers use the returned pointer to change single
// settings afterwards.
KVX_FontStatic* Label(QWidget* page, const QString& text, const QColor& colour, unsigned flags,
                      const QRect& rect)
{
    auto* label = new KVX_FontStatic(text, page);
    label->SetFontStyle(QStringLiteral("돋움"), 11, colour, flags);
    label->SetBackColor(QColor(255, 255, 255));
    label->SetUseBackColor(true);
    label->setGeometry(rect);
    return label;
}

// The title is set to bold 11 in the same face as the labels, so that the boxes differ only in
// place, text and alignment.
CXPGroupBox* Group(QWidget* page, const QString& title, const QRect& rect,
                   CXPGroupBox::CaptionAlignment alignment = CXPGroupBox::AlignLeft)
{
    auto* box = new CXPGroupBox(title, page);
    box->SetCaptionAlignment(alignment);
    box->setGeometry(rect);
    box->SetBorderColor(QColor(48, 95, 140));
    box->SetBackgroundColor(QColor(255, 255, 255));
    box->SetFontName(QStringLiteral("돋움"), 0);
    box->SetFontSize(11);
    box->SetFontBold(true);
    box->SetCaptionTextColor(kGrey);
    return box;
}

// Fills a list in the order its parts depend on: columns first, then a row through its first cell,
// then the other cells of that row.
KVX_ListCtrlEx* List(QWidget* page, const QRect& rect,
                     const QList<std::pair<QString, int>>& columns, const QList<QStringList>& rows)
{
    auto* list = new KVX_ListCtrlEx(page);
    list->setGeometry(rect);
    for (int i = 0; i < columns.size(); ++i) {
        // The width passed here is 8 per UTF-8 byte of the title, 16 for "No" and 72 for a title
        // of three Korean letters, but the explicit width set next replaces it.
        list->InsertColumn(i, columns[i].first, Qt::AlignHCenter,
                           8 * static_cast<int>(columns[i].first.toUtf8().size()));
        list->SetColumnWidth(i, columns[i].second);
    }
    // The flags are added to the styles already set, so the list's defaults stay on.
    list->SetExtendedStyle(list->GetExtendedStyle() | KVX_ListCtrlEx::LVS_EX_GRIDLINES |
                           KVX_ListCtrlEx::LVS_EX_FULLROWSELECT);
    list->SetListFont();
    for (int r = 0; r < rows.size(); ++r) {
        // Inserting creates the row together with column 0, so it has to come before the texts of
        // the other columns. An empty row would give an empty first cell, because value(0) falls
        // back to an empty string.
        list->InsertItem(r, rows[r].value(0));
        for (int c = 1; c < rows[r].size(); ++c)
            list->SetItemText(r, c, rows[r][c]);
    }
    return list;
}

CCJFlatComboBox* Combo(QWidget* page, const QRect& rect, int current)
{
    auto* combo = new CCJFlatComboBox(page);
    combo->addItems({QStringLiteral("1장"), QStringLiteral("2장"), QStringLiteral("3장"),
                     QStringLiteral("4장"), QStringLiteral("5장")});
    // Comes after the items are added, since an index needs an existing item.
    combo->setCurrentIndex(current);
    combo->setGeometry(rect);
    return combo;
}

} // namespace

TEST(ListsGallery, EveryControlInItsStates)
{
    QWidget page;
    page.resize(900, 640);
    // The page has to fill its own background, so that the white window colour set below lies
    // behind the controls.
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255));
    page.setPalette(palette);

    // The image list of the metadata page, one row picked, without the focus.
    Group(&page, QStringLiteral("이미지 리스트"), QRect(10, 10, 460, 250));
    // The columns take 50 + 120 + 200 + 60 = 430 of the 440 pixels, so the last column, which is
    // read back at the end, is in view.
    KVX_ListCtrlEx* images = List(&page, QRect(20, 36, 440, 190),
                                  {{QStringLiteral("No"), 50},
                                   {QStringLiteral("파일명"), 120},
                                   {QStringLiteral("경로"), 200},
                                   {QStringLiteral("태그유무"), 60}},
                                  {{"1", "바다.jpg", "/home/user/사진/바다.jpg", "있음"},
                                   {"2", "산책길.png", "/home/user/사진/산책길.png", "없음"},
                                   {"3", "가족사진_2024년_여름휴가.jpg",
                                    "/home/user/사진/여행/가족사진_2024년_여름휴가.jpg", "있음"},
                                   {"3", "노을.jpg", "/home/user/사진/노을.jpg", "있음"}});
    images->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows count from 0, so this picks the row numbered 2, the same file that the path label below
    // names.
    images->SetItemSelected(1, true);
    Label(&page, QStringLiteral("경로:"), kGrey, KVX_FontStatic::BoldLabel, QRect(20, 234, 40, 16));
    Label(&page, QStringLiteral("/home/user/사진/산책길.png"), kBlue, KVX_FontStatic::BoldLabel,
          QRect(62, 234, 390, 16));

    // The tag list, several rows picked.
    Group(&page, QStringLiteral("메타태그 정보"), QRect(490, 10, 400, 250));
    KVX_ListCtrlEx* tags = List(&page, QRect(500, 36, 380, 150),
                                {{QStringLiteral("키"), 120}, {QStringLiteral("값"), 220}},
                                {{"Make", "Canon"},
                                 {"Model", "Canon EOS 5D Mark IV"},
                                 {"DateTime", "2024:07:21 18:42:05"},
                                 {"ExposureTime", "1/250 sec"},
                                 {"FNumber", "F8"}});
    // This mode lets two separate rows stay selected; with single selection the second call could
    // not add to the first.
    tags->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tags->SetItemSelected(1, true);
    tags->SetItemSelected(3, true);
    Label(&page, QStringLiteral("저장경로:"), kGrey, KVX_FontStatic::BoldLabel,
          QRect(500, 196, 60, 16));
    Label(&page, QStringLiteral("* 웹용 이미지는 640픽셀의 가로크기를 갖습니다 "), kBlue,
          KVX_FontStatic::PlainLabel, QRect(500, 218, 380, 16));

    // Headers: long titles cut with an ellipsis; missing strips.
    Group(&page, QStringLiteral("헤더"), QRect(10, 280, 460, 150), CXPGroupBox::AlignCenter);
    // The first and third columns are narrow for their titles, while the middle one has room to
    // spare.
    KVX_ListCtrlEx* narrow = List(&page, QRect(20, 306, 440, 52),
                                  {{QStringLiteral("아주 긴 열 제목입니다"), 90},
                                   {QStringLiteral("파일명"), 120},
                                   {QStringLiteral("경로와 파일 이름 전체"), 110}},
                                  {{"1", "바다.jpg", "/home/user/사진/바다.jpg"}});
    Q_UNUSED(narrow);
    KVX_ListCtrlEx* plain =
        List(&page, QRect(20, 366, 440, 52),
             {{QStringLiteral("키"), 120}, {QStringLiteral("값"), 220}}, {{"Make", "Canon"}});
    // Null pixmaps take the place of the strips, so this header falls back to the built-in look.
    plain->GetHeaderCtrl()->SetStrips(QPixmap(), QPixmap(), QPixmap());

    // Flat combo boxes: normal, mouse over, pressed, disabled.
    Group(&page, QStringLiteral("콤보 상자"), QRect(490, 280, 400, 150), CXPGroupBox::AlignRight);
    // Pressed is combined with hot, as it would be with a real mouse, which is over the box while
    // its button is held.
    const struct {
        const char* caption;
        bool hot, pressed, enabled;
    } states[] = {{"보통", false, false, true},
                  {"마우스 위", true, false, true},
                  {"누름", true, true, true},
                  {"사용 안 함", false, false, false}};
    int x = 505;
    for (const auto& s : states) {
        CCJFlatComboBox* combo = Combo(&page, QRect(x, 320, 80, 22), 2);
        // Hover and press are set directly, so the picture does not depend on where the mouse
        // pointer is.
        combo->SetHot(s.hot);
        combo->SetButtonHeld(s.pressed);
        combo->setEnabled(s.enabled);
        Label(&page, QString::fromUtf8(s.caption), kGrey, KVX_FontStatic::PlainLabel,
              QRect(x, 350, 80, 16));
        // 80 pixels of box and a gap of 15: the four start at 505, 600, 695 and 790, and the last
        // ends before 870, inside the group.
        x += 95;
    }

    // Static texts: bold and plain labels, value colours, a grey background.
    Group(&page, QStringLiteral("이미지 세부내용"), QRect(10, 450, 880, 170));
    const struct {
        const char* label;
        const char* value;
    } details[] = {{"이미지 크기(가로) :", "640"},
                   {"이미지 높이(세로) :", "427"},
                   {"이미지 용량(Size) :", "85,213"}};
    int y = 480;
    for (const auto& d : details) {
        Label(&page, QString::fromUtf8(d.label), kGrey, KVX_FontStatic::BoldLabel,
              QRect(25, y, 130, 16));
        Label(&page, QString::fromUtf8(d.value), kBlue, KVX_FontStatic::BoldLabel,
              QRect(160, y, 80, 16));
        // A step of 24 puts the three rows at 480, 504 and 528, which the texts to their right
        // share.
        y += 24;
    }
    Label(&page, QStringLiteral("< 1 >"), kGrey, KVX_FontStatic::BoldLabel,
          QRect(300, 480, 60, 16));
    KVX_FontStatic* face =
        Label(&page, QStringLiteral("배경색 없는 글자 (버튼 면 색)"), QColor(0, 0, 0),
              KVX_FontStatic::PlainLabel, QRect(300, 504, 250, 16));
    // Undoes the setting made by the helper, so this one text does not use the white background.
    face->SetUseBackColor(false);
    Label(&page, QStringLiteral("기울임과 밑줄"), kGrey,
          KVX_FontStatic::FontItalic | KVX_FontStatic::FontUnderline, QRect(300, 528, 200, 16));
    KVX_FontStatic* centred = Label(&page, QStringLiteral("가운데 정렬을 받아도 왼쪽"), kBlue,
                                    KVX_FontStatic::BoldLabel, QRect(580, 480, 290, 30));
    // The caption says that the text stays on the left even so. No check reads this, so it has to
    // be judged from the picture.
    centred->setAlignment(Qt::AlignCenter);

    // The page is grabbed without ever being shown, so no control has the focus and the selected
    // rows appear in their unfocused look.
    const QImage image = page.grab().toImage();
    // Holds at a device pixel ratio of 1; on a scaled screen the grabbed picture would have more
    // pixels than the page has units.
    ASSERT_EQ(image.size(), QSize(900, 640));
    // The pieces that the tests fix, seen on the finished page.
    EXPECT_EQ(images->GetHeaderCtrl()->height(), 30);
    // The rectangle of the item is relative to the list's viewport, so it is moved to page
    // coordinates before it is used to read the image.
    const QRect picked = images->visualItemRect(images->item(1, 3))
                             .translated(images->viewport()->mapTo(&page, QPoint(0, 0)));
    // The point lies near the top right corner of the cell, away from the centre and just inside
    // the edge where a grid line may run.
    EXPECT_TRUE(ListsPixels::Same(ListsPixels::At(image, picked.right() - 1, picked.top() + 1),
                                  KVX_ListCtrlEx::kSelectedRow));

    // When the variable is unset or empty, nothing is written and the test only runs its checks.
    const QByteArray dir = qgetenv("OMBRELIC_GALLERY_DIR");
    if (!dir.isEmpty()) {
        // Saving does not create directories, so the named one must already exist or the test
        // fails here.
        EXPECT_TRUE(image.save(QDir(QString::fromLocal8Bit(dir)).filePath("lists_gallery.png")));
    }
}
