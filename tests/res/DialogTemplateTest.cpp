#include <string>
#include <vector>

#include <QPixmap>
#include <QSize>
#include <gtest/gtest.h>

#include "res/DialogTemplate.h"
#include "res/ResourceLoader.h"

using namespace Ombrelic;

namespace
{

// Keeps the order of dialog.controls and repeated ids, so one comparison checks number, identity
// and tab order together; the about box gives {-1, -1, 1}.
std::vector<int> ControlIds(const DialogTemplate& dialog)
{
    std::vector<int> ids;
    for (const DialogControl& control : dialog.controls)
        ids.push_back(control.id);
    return ids;
}

} // namespace

TEST(DialogTemplate, ParsesHeaderAndControlsExactly)
{
    const std::string table = "# comment\r\n"
                              "\n"
                              "template\t7\t200\t50\t9\tA title\tpopup,caption\r\n"
                              "control\t-1\tstatic\tnote \t1\t2\t30\t8\t\n"
                              "control\t-1\ticon\t\t4\t5\t21\t20\ticon128\n"
                              "control\t12\tedit\t\t-3\t4\t50\t13\treadonly,,border\n"
                              "control\t13\tbutton\tGo\t1\t2\t30\t15\t\t145\t-5\t6\t80\t26\n";
    const auto dialog = ParseDialogTemplate(table);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->id, 7);
    EXPECT_EQ(dialog->width, 200);
    EXPECT_EQ(dialog->height, 50);
    EXPECT_EQ(dialog->pointSize, 9);
    EXPECT_EQ(dialog->title, "A title");
    EXPECT_TRUE(dialog->HasStyle("caption"));
    EXPECT_FALSE(dialog->HasStyle("sysmenu"));
    ASSERT_EQ(dialog->controls.size(), 4u);

    const DialogControl& note = dialog->controls[0];
    EXPECT_EQ(note.id, -1);
    EXPECT_EQ(note.kind, DialogControlKind::Static);
    EXPECT_EQ(note.text, "note "); // trailing space kept
    EXPECT_TRUE(note.styles.empty());

    const DialogControl* edit = dialog->FindControl(12);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->kind, DialogControlKind::Edit);
    EXPECT_EQ(edit->x, -3);
    EXPECT_EQ(edit->height, 13);
    EXPECT_EQ(edit->styles, (std::vector<std::string>{"readonly", "border"}));
    EXPECT_FALSE(edit->strip.has_value());
    EXPECT_EQ(dialog->FindControl(99), nullptr);

    // A button row with its strip keeps its dialog-unit rectangle too.
    const DialogControl* go = dialog->FindControl(13);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->kind, DialogControlKind::Button);
    EXPECT_TRUE(go->styles.empty());
    EXPECT_EQ(go->width, 30);
    ASSERT_TRUE(go->strip.has_value());
    EXPECT_EQ(go->strip->bitmapId, 145);
    EXPECT_EQ(go->strip->rect.x, -5);
    EXPECT_EQ(go->strip->rect.y, 6);
    EXPECT_EQ(go->strip->rect.width, 80);
    EXPECT_EQ(go->strip->rect.height, 26);
}

TEST(DialogTemplate, RefusesMalformedTables)
{
    const std::string header = "template\t7\t200\t50\t8\tT\t\n";
    const std::string good = "control\t1\tbutton\tOK\t1\t2\t3\t4\t\n";
    const std::string stripped = "control\t2\tdefbutton\tOK\t1\t2\t3\t4\t\t145\t5\t6\t7\t8\n";
    struct Case {
        const char* what;
        std::string table;
    };
    const Case cases[] = {
        {"empty", ""},
        {"control before the template line", good + header},
        {"two template lines", header + header},
        {"unknown line", header + "widget\t1\n"},
        {"header field missing", "template\t7\t200\t50\t8\tT\n"},
        {"control field missing", header + "control\t1\tbutton\tOK\t1\t2\t3\t4\n"},
        {"control field extra", header + "control\t1\tbutton\tOK\t1\t2\t3\t4\t\t\n"},
        {"point size without base units", "template\t7\t200\t50\t10\tT\t\n"},
        {"zero width", "template\t7\t0\t50\t8\tT\t\n"},
        {"number with junk", header + "control\t1\tbutton\tOK\t1x\t2\t3\t4\t\n"},
        {"empty number", header + "control\t1\tbutton\tOK\t\t2\t3\t4\t\n"},
        {"negative size", header + "control\t1\tbutton\tOK\t1\t2\t-3\t4\t\n"},
        {"unknown kind", header + "control\t1\tbuton\tOK\t1\t2\t3\t4\t\n"},
        {"id given twice", header + good + good},
        {"strip without its rectangle", header + "control\t1\tbutton\tOK\t1\t2\t3\t4\t\t145\n"},
        {"strip one field short", header + "control\t1\tbutton\tOK\t1\t2\t3\t4\t\t145\t5\t6\t7\n"},
        {"strip one field extra",
         header + "control\t1\tbutton\tOK\t1\t2\t3\t4\t\t145\t5\t6\t7\t8\t\n"},
        {"strip on a static", header + "control\t1\tstatic\tOK\t1\t2\t3\t4\t\t145\t5\t6\t7\t8\n"},
        {"strip on a check box",
         header + "control\t1\tcheckbox\tOK\t1\t2\t3\t4\t\t145\t5\t6\t7\t8\n"},
        {"strip of bitmap 0", header + "control\t1\tbutton\tOK\t1\t2\t3\t4\t\t0\t5\t6\t7\t8\n"},
        {"strip with junk", header + "control\t1\tbutton\tOK\t1\t2\t3\t4\t\t145\t5\t6y\t7\t8\n"},
        {"strip of negative width",
         header + "control\t1\tbutton\tOK\t1\t2\t3\t4\t\t145\t5\t6\t-7\t8\n"},
        {"strip of empty height",
         header + "control\t1\tbutton\tOK\t1\t2\t3\t4\t\t145\t5\t6\t7\t\n"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ParseDialogTemplate(c.table).has_value()) << c.what;
    // The same lines in the right order do parse, so each case fails for its own reason.
    EXPECT_TRUE(ParseDialogTemplate(header + good + stripped).has_value());
}

TEST(DialogTemplate, EveryKindNameRoundTrips)
{
    // The kinds are listed by hand, so a new one is covered only after it is added here.
    for (auto kind :
         {DialogControlKind::Button, DialogControlKind::DefaultButton, DialogControlKind::CheckBox,
          DialogControlKind::GroupBox, DialogControlKind::Static, DialogControlKind::Icon,
          DialogControlKind::Edit, DialogControlKind::ListView, DialogControlKind::Progress,
          DialogControlKind::Tab, DialogControlKind::Slider, DialogControlKind::ComboBox}) {
        // An optional equals a plain kind only when it holds that kind, so a name that the lookup
        // does not know fails here as well.
        EXPECT_EQ(ControlKindFromName(ControlKindName(kind)), kind) << ControlKindName(kind);
    }
    EXPECT_FALSE(ControlKindFromName("").has_value());
}

TEST(DialogTemplate, EmbeddedTemplatesHaveTheirSizeTitleAndControls)
{
    struct Case {
        int id;
        int width, height, pointSize;
        int pixelWidth, pixelHeight;
        const char* title;
        std::vector<int> controls; // in tab order
    };
    // The pixel sizes follow from the base units, 6 by 13 at 8 points and 7 by 14 at 9. For
    // template 100, 170 * 6 / 4 is 255 and 62 * 13 / 8 is 100.75, which rounds to 101. For 102,
    // 542 * 7 / 4 is 948.5, which rounds up to 949.
    const Case cases[] = {
        {100, 170, 62, 8, 255, 101, "Ombrelic 정보", {-1, -1, 1}},
        {102, 542, 393, 9, 949, 688, "Ombrelic", {1030, 1023, 1022}},
        {139, 265, 33, 8, 398, 54, "메타정보삭제 진행", {1024, 1026}},
        {143, 265, 33, 8, 398, 54, "이미지수집 진행", {1024, 1026}},
        {141,
         605,
         319,
         8,
         908,
         518,
         "",
         {1006, 1015, 1014, 1016, 1017, 1029, 1027, 1028, 1007, 1008, 1009, 1010, 1011, 1012, 1020,
          1021, 1013}},
        {142,
         605,
         319,
         8,
         908,
         518,
         "",
         {1006, 1031, 1032, 1033, 1034, 1047, 1048, 1020, 1035, 1008, 1037, 1038, 1039, 1040, 1041,
          1042, 1044, 1046}},
        {144, 605, 319, 8, 908, 518, "", {1006, 1032, 1015, 1014, 1050, 1051, 1016, 1017,
                                          1049, 1048, 1027, 1028, 1007, 1008, 1009, 1010,
                                          1043, 1012, 1038, 1018, 1019, 1039, 1022, 1023,
                                          1040, 1024, 1047, 1030, 1045, 1031, 1011, 1041,
                                          1025, 1042, 1044, 1026, 1046, 1021, 1029, 1013}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto dialog = LoadDialogTemplate(c.id);
        // Leaves the whole test, not just this round, so the templates after one that fails to
        // load go unchecked.
        ASSERT_TRUE(dialog.has_value());
        EXPECT_EQ(dialog->id, c.id);
        EXPECT_EQ(dialog->width, c.width);
        EXPECT_EQ(dialog->height, c.height);
        EXPECT_EQ(dialog->pointSize, c.pointSize);
        EXPECT_EQ(dialog->SizeInPixels().width, c.pixelWidth);
        EXPECT_EQ(dialog->SizeInPixels().height, c.pixelHeight);
        EXPECT_EQ(dialog->title, c.title);
        EXPECT_EQ(ControlIds(*dialog), c.controls);
        // Every control lies inside its dialog.
        for (const DialogControl& control : dialog->controls) {
            EXPECT_GE(control.x, 0) << control.id;
            EXPECT_GE(control.y, 0) << control.id;
            // Edges may touch, hence LE: the group box in 139 starts at x 0 and is 265 wide in a
            // dialog of width 265. Both sides are in dialog units, so nothing is converted.
            EXPECT_LE(control.x + control.width, dialog->width) << control.id;
            // A drop-down list's height includes its open list, which may hang below.
            if (control.kind != DialogControlKind::ComboBox) {
                // Combo box 1049 in 144 starts at y 274 with height 85, so it would end at 359,
                // beyond the dialog's 319.
                EXPECT_LE(control.y + control.height, dialog->height) << control.id;
            }
        }
    }
}

TEST(DialogTemplate, ControlsCarryTheirKindTextAndRectangle)
{
    // A control is picked by template and id together, because ids repeat between dialogs: 1021 is
    // 89 units high in 141 and 122 in 144.
    struct Row {
        int templateId;
        int id;
        DialogControlKind kind;
        const char* text;
        int x, y, w, h;
    };
    using K = DialogControlKind;
    // No row uses id -1, since several controls of a dialog may share it and FindControl takes
    // nothing but the id. Texts are compared byte for byte, so the encoding of these literals must
    // match that of the loaded templates.
    const Row rows[] = {
        {100, 1, K::DefaultButton, "확인", 113, 41, 50, 14},
        {102, 1030, K::Tab, "", 7, 65, 528, 321},
        {102, 1023, K::Button, "_", 500, 7, 14, 14},
        {102, 1022, K::Button, "X", 517, 7, 14, 14},
        {139, 1024, K::GroupBox, "진행상태", 0, 0, 265, 33},
        {139, 1026, K::Progress, "", 6, 10, 253, 14},
        {143, 1024, K::GroupBox, "진행상태", 0, 0, 265, 33},
        {143, 1026, K::Progress, "", 6, 10, 253, 14},
        // The metadata page, row for row.
        {141, 1006, K::GroupBox, "이미지리스트 정보", 0, 8, 323, 287},
        {141, 1015, K::Button, "이미지추가", 267, 18, 48, 15},
        {141, 1014, K::ListView, "", 9, 38, 307, 231},
        {141, 1016, K::Button, "선택 이미지삭제", 9, 273, 62, 15},
        {141, 1017, K::Button, "전체 이미지삭제", 77, 273, 62, 15},
        {141, 1029, K::Button, "전체 메타태그삭제", 249, 273, 66, 15},
        {141, 1027, K::Static, "경로:", 7, 303, 17, 9},
        {141, 1028, K::Static, "", 31, 303, 293, 9},
        {141, 1007, K::GroupBox, "설정정보", 329, 8, 270, 34},
        {141, 1008, K::Static, "저장경로:", 339, 23, 36, 9},
        {141, 1009, K::Edit, "", 378, 21, 159, 13},
        {141, 1010, K::Button, "경로설정", 540, 20, 48, 15},
        {141, 1011, K::GroupBox, "메타태그 정보", 331, 47, 268, 151},
        {141, 1012, K::ListView, "", 338, 62, 253, 128},
        {141, 1020, K::GroupBox, "이미지 미리보기", 331, 204, 189, 108},
        {141, 1021, K::Static, "", 340, 217, 172, 89},
        {141, 1013, K::Button, "메타태그삭제", 524, 294, 73, 18},
        // The variant page: a few rows of each kind.
        {144, 1032, K::Static, "전체이미지 자동생성은 선택(왼쪽)갯수 만큼 생성됩니다", 11, 27, 211,
         9},
        {144, 1050, K::CheckBox, "회전적용", 224, 262, 45, 10},
        {144, 1049, K::ComboBox, "", 199, 274, 34, 85},
        {144, 1048, K::Button, "전체이미지 자동생성", 238, 273, 77, 15},
        {144, 1045, K::Slider, "", 383, 120, 152, 15},
        {144, 1047, K::CheckBox, "", 344, 123, 8, 10},
        {144, 1030, K::Static, "회 전:", 356, 123, 28, 9},
        {144, 1021, K::Static, "", 407, 165, 184, 122},
        {144, 1029, K::Static, "자동생성 선택시 감마,밝기,명도는 자동설정 됩니다.", 335, 300, 175,
         9},
        // The search page: texts as the page shows them (the note ends in a space).
        {142, 1031, K::Static, "검색 이미지정보 :", 9, 22, 62, 9},
        {142, 1035, K::Static, "* 웹용 이미지는 640픽셀의 가로크기를 갖습니다 ", 419, 23, 176, 9},
        {142, 1047, K::Static, "< 1 >", 305, 300, 35, 9},
        {142, 1041, K::Static, "이미지 용량(Size) :", 427, 87, 70, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.templateId << "/" << row.id);
        const auto dialog = LoadDialogTemplate(row.templateId);
        ASSERT_TRUE(dialog.has_value());
        const DialogControl* control = dialog->FindControl(row.id);
        // The fields are read through this pointer next, so a missing control must stop the test.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->kind, row.kind);
        EXPECT_EQ(control->text, row.text);
        EXPECT_EQ(control->x, row.x);
        EXPECT_EQ(control->y, row.y);
        EXPECT_EQ(control->width, row.w);
        EXPECT_EQ(control->height, row.h);
    }
}

TEST(DialogTemplate, PageButtonsCarryTheirStripAndPixelRectangle)
{
    struct Row {
        int templateId;
        int id;
        int bitmapId;
        int x, y, w, h;
    };
    const Row rows[] = {
        {141, 1015, 145, 393, 32, 80, 26},   {141, 1016, 146, 17, 442, 110, 26},
        {141, 1017, 147, 143, 442, 110, 26}, {141, 1029, 151, 355, 442, 120, 26},
        {141, 1010, 148, 811, 32, 70, 26},   {141, 1013, 153, 800, 480, 90, 26},
        {144, 1015, 145, 393, 32, 80, 26},   {144, 1016, 146, 17, 442, 110, 26},
        {144, 1017, 147, 143, 442, 110, 26}, {144, 1048, 162, 355, 442, 120, 26},
        {144, 1010, 148, 811, 32, 70, 26},   {144, 1011, 150, 513, 232, 70, 26},
        {144, 1013, 149, 806, 482, 90, 26},  {142, 1033, 154, 515, 28, 60, 26},
        {142, 1044, 156, 626, 195, 120, 26}, {142, 1046, 157, 764, 195, 120, 26},
    };
    for (const int templateId : {141, 142, 144}) {
        SCOPED_TRACE(templateId);
        const auto dialog = LoadDialogTemplate(templateId);
        ASSERT_TRUE(dialog.has_value());
        for (const DialogControl& control : dialog->controls) {
            SCOPED_TRACE(control.id);
            const Row* row = nullptr;
            for (const Row& r : rows)
                if (r.templateId == templateId && r.id == control.id)
                    row = &r;
            // Every button of a page is drawn from a strip; no other control has one.
            ASSERT_EQ(control.strip.has_value(), row != nullptr);
            EXPECT_EQ(row != nullptr, control.kind == DialogControlKind::Button);
            if (row == nullptr)
                continue;
            EXPECT_EQ(control.strip->bitmapId, row->bitmapId);
            EXPECT_EQ(control.strip->rect.x, row->x);
            EXPECT_EQ(control.strip->rect.y, row->y);
            EXPECT_EQ(control.strip->rect.width, row->w);
            EXPECT_EQ(control.strip->rect.height, row->h);
            // The strip holds the three frames (normal, pressed, disabled) of that size.
            const QPixmap strip = LoadBitmapResource(control.strip->bitmapId);
            EXPECT_EQ(strip.size(), QSize(3 * row->w, row->h));
        }
    }
}

TEST(DialogTemplate, WindowStylesAndControlStyles)
{
    const auto mainWindow = LoadDialogTemplate(102);
    const auto progress = LoadDialogTemplate(139);
    const auto metadata = LoadDialogTemplate(141);
    const auto variants = LoadDialogTemplate(144);
    // Guards all the dereferences below at once; a failure does not say which of the four is
    // missing.
    ASSERT_TRUE(mainWindow && progress && metadata && variants);
    EXPECT_TRUE(mainWindow->HasStyle("sysmenu"));
    EXPECT_FALSE(mainWindow->HasStyle("caption"));
    EXPECT_TRUE(progress->HasStyle("caption"));
    EXPECT_FALSE(progress->HasStyle("sysmenu")); // the user cannot close it
    EXPECT_FALSE(progress->HasStyle("visible"));
    EXPECT_TRUE(metadata->HasStyle("child"));
    // The ids looked up from here on must exist in their template, because the returned pointer is
    // used directly.
    EXPECT_TRUE(metadata->FindControl(1009)->HasStyle("readonly"));
    EXPECT_TRUE(metadata->FindControl(1014)->HasStyle("singlesel"));
    // 1012 and 1014 are both list views on the same page, so the style has to be kept per control
    // and not per kind.
    EXPECT_FALSE(metadata->FindControl(1012)->HasStyle("singlesel"));
    EXPECT_TRUE(variants->FindControl(1018)->HasStyle("centre"));
    EXPECT_TRUE(variants->FindControl(1021)->HasStyle("border"));
}

TEST(DialogTemplate, MissingTemplateGivesNone)
{
    // 101 lies between two ids that do exist, and -1 is usual for a control but names no template.
    EXPECT_FALSE(LoadDialogTemplate(101).has_value());
    EXPECT_FALSE(LoadDialogTemplate(-1).has_value());
}

TEST(DialogTemplate, AboutBoxTexts)
{
    const auto about = LoadDialogTemplate(100);
    ASSERT_TRUE(about.has_value());
    // The icon and the version line both have id -1, which FindControl cannot tell apart, so they
    // are searched for by kind and by text.
    bool icon = false;
    bool line = false;
    for (const DialogControl& control : about->controls) {
        // A flag stays set once it is true, so the order of the controls does not matter.
        icon = icon || control.kind == DialogControlKind::Icon;
        line = line || control.text == "Ombrelic, 버전 1.0";
    }
    EXPECT_TRUE(icon);
    EXPECT_TRUE(line);
}
