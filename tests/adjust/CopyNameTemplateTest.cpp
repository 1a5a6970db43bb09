/*
 * Checks the templates that name the batch's copies: parsing, filling in fields, splitting a name
 * into parts that may or may not be cut, and choosing a free name in a folder. The last test runs
 * the template chooser beside the built-in batch naming on a real temporary folder, with a fixed
 * clock so that the time in a taken name is known.
 */
#include <string>

#include <gtest/gtest.h>

#include "AdjustTestSupport.h"
#include "TestFiles.h"
#include "adjust/AdjustFileNames.h"
#include "adjust/CopyNameTemplate.h"

using namespace Ombrelic;
using OmbrelicTest::FixedClock;
using OmbrelicTest::TempDir;

namespace
{

// Parses a template that should be good. ASSERT_TRUE cannot be used in a function that returns a
// value, so a failure is recorded and the stand-by template "x" keeps the caller from reading an
// empty optional.
CopyNameTemplate Template(const std::string& text)
{
    std::string problem;
    const std::optional<CopyNameTemplate> parsed = CopyNameTemplate::Parse(text, &problem);
    EXPECT_TRUE(parsed) << text << ": " << problem;
    return parsed ? *parsed : *CopyNameTemplate::Parse("x", nullptr);
}

} // namespace

TEST(CopyNameTemplate, FieldsAreFilledIn)
{
    // In order: title, extension with its dot, number, seed and date.
    const CopyNameTemplate::Fields fields{"photo", ".jpg", 3, 77, "20240305"};
    struct Case {
        const char* text;
        const char* name;
        bool title, number;
    };
    // {k:03} pads 3 to "003", while {k:01} leaves it as it is. Doubled braces stand for single
    // ones, so {{x}} is text and not a field. The last two columns say whether the template uses
    // the title and the number.
    const Case cases[] = {
        {kBatchNameTemplate, "photo_Adjust_Auto3.jpg", true, true},
        {"{title}-{k:03}{ext}", "photo-003.jpg", true, true},
        {"{k:01}{ext}", "3.jpg", false, true},
        {"set_{seed}_{date}_{k}_{title}{ext}", "set_77_20240305_3_photo.jpg", true, true},
        {"{{x}}{title}.png", "{x}photo.png", true, false},
        {"{title}{ext}.bak", "photo.jpg.bak", true, false},
        {"한글_{title}{ext}", "한글_photo.jpg", true, false},
    };
    for (const Case& c : cases) {
        const CopyNameTemplate name = Template(c.text);
        EXPECT_EQ(name.Render(fields), c.name) << c.text;
        EXPECT_EQ(name.HasTitle(), c.title) << c.text;
        EXPECT_EQ(name.HasNumber(), c.number) << c.text;
    }
    // Padding never cuts a longer number.
    EXPECT_EQ(Template("{k:03}").Render({"t", "", 1234, 0, ""}), "1234");

    // The parts the naming rule cuts: the title gives way, the prefix and the tail stay.
    const CopyNameTemplate::Parts parts =
        Template("set_{date}_{title}-{k:02}{ext}").Split(fields, "/out/");
    // The filled-in prefix is joined to the folder, which keeps it out of reach when the title is
    // shortened.
    EXPECT_EQ(parts.parts.folder, "/out/set_20240305_");
    EXPECT_EQ(parts.parts.title, "photo");
    EXPECT_EQ(parts.parts.suffix, "-03");
    EXPECT_EQ(parts.parts.extension, ".jpg");
    // Counts "set_20240305_" without the folder: 4 + 8 + 1 = 13.
    EXPECT_EQ(parts.nPrefix, 13u);
    const CopyNameTemplate::Parts untitled = Template("copy{k}{ext}").Split(fields, "");
    // Without a title field, the text before the extension takes the title's place.
    EXPECT_EQ(untitled.parts.title, "copy3");
    EXPECT_EQ(untitled.parts.extension, ".jpg");
}

TEST(CopyNameTemplate, TemplatesThatNameNoFileAreRefused)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    // A width needs its leading zero and cannot be zero, so {k:3} and {k:00} are unknown fields.
    // The position of an unclosed field counts from 1.
    const Case cases[] = {
        {"{name}{ext}", "unknown field {name} (known: {title} {ext} {k} {k:03} {seed} {date})"},
        {"{k:3}", "unknown field {k:3} (known: {title} {ext} {k} {k:03} {seed} {date})"},
        {"{k:00}", "unknown field {k:00} (known: {title} {ext} {k} {k:03} {seed} {date})"},
        {"{title", "the field at 1 is not closed"},
        {"a}b", "a lone '}' (write '}}' for the brace itself)"},
        {"sub/{title}{ext}", "a name cannot hold '/'"},
        {"", "the name is empty"},
        {"..", "\"..\" is no file name"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(CopyNameTemplate::Parse(c.text, &problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
    std::string problem;
    // The length is passed because a plain literal would end at the NUL and parse as the good name
    // "a"; the table's const char* could not hold this case.
    EXPECT_FALSE(CopyNameTemplate::Parse(std::string("a\0b", 3), &problem));
    EXPECT_EQ(problem, "a name cannot hold a NUL");
}

// The batch's template names as the batch does, free or taken; a taken companion takes the name
// too, and a long title gives way while the prefix stays.
TEST(CopyNameTemplate, TheNamingRuleHoldsForTemplates)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    const CopyNameTemplate batch = Template(kBatchNameTemplate);
    const std::string source = "/pictures/photo.jpg";
    const CopyNameTemplate::Fields fields{"photo", ".jpg", 2, 0, ""};
    // The rounds meet a free name, then a taken one that gets the time, then a taken time that
    // gets "(2)", as the clock stands still.
    for (int round = 0; round < 3; ++round) {
        const ChosenName ours = ChooseTemplateName(batch, fields, folder, FixedClock());
        const ChosenName page =
            ChooseAdjustFileName(AdjustNameKind::Batch, folder, source, 2, FixedClock());
        ASSERT_TRUE(ours) << ours.reason;
        EXPECT_EQ(ours.path, page.path) << round;
        // Written after both choices, so that both see the same folder and the next round finds
        // the name taken.
        OmbrelicTest::WriteBytes(ours.path, "x");
    }
    EXPECT_EQ(
        OmbrelicTest::NamesIn(dir.path()),
        (std::set<std::string>{"photo_Adjust_Auto2.jpg", "photo_Adjust_Auto2_14시05분09초.jpg",
                               "photo_Adjust_Auto2_14시05분09초(2).jpg"}));

    // A label of that name already there: the copy and its label take the next name together.
    OmbrelicTest::WriteBytes(dir.file("photo-1.txt"), "");
    const CopyNameTemplate dashed = Template("{title}-{k}{ext}");
    const ChosenName withLabel =
        ChooseTemplateName(dashed, {"photo", ".jpg", 1, 0, ""}, folder, FixedClock(), {".txt"});
    // photo-1.jpg itself is free; the label photo-1.txt alone pushes the copy to the next name.
    EXPECT_EQ(withLabel.path, folder + "/photo-1_14시05분09초.jpg");
    EXPECT_EQ(CompanionPath(withLabel.path, ".jpg", ".txt"), folder + "/photo-1_14시05분09초.txt");
    // Without the companion list the same label is ignored.
    EXPECT_EQ(ChooseTemplateName(dashed, {"photo", ".jpg", 1, 0, ""}, folder, FixedClock()).path,
              folder + "/photo-1.jpg");

    const std::string longTitle(300, 't');
    const ChosenName cut = ChooseTemplateName(Template("pre_{title}_{k}{ext}"),
                                              {longTitle, ".png", 1, 0, ""}, folder, FixedClock());
    ASSERT_TRUE(cut) << cut.reason;
    const std::string name = cut.path.substr(folder.size() + 1);
    // Exactly the folder's limit, so no more of the title is cut than needed. Uncut, the name
    // would have 4 + 300 + 6 = 310 bytes; a limit of 255 would leave 245 of the title.
    EXPECT_EQ(name.size(), FolderNameMax(folder));
    EXPECT_EQ(name.rfind("pre_ttt", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 6), "_1.png");
}
