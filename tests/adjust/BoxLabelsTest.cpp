/*
 * Checks the readers and writers of YOLO text and COCO JSON, and the conversions between their
 * boxes and corner boxes in pixels. Accepted input is read, compared with expected values, written
 * and read again, so reader and writer are held to each other. Refused input runs through tables
 * that pin the exact message, because it tells the user which line, image or annotation is at
 * fault.
 */
#include <string>

#include <gtest/gtest.h>

#include "adjust/BoxLabels.h"

using namespace Ombrelic;

TEST(BoxLabels, YoloTextIsReadAndWrittenBack)
{
    // Mixes what the reader must put up with: a CRLF ending, an empty line, leading and trailing
    // blanks, a tab, an exponent, a number without a leading zero and a last line without a
    // newline.
    const std::string text = "0 0.5 0.5 0.25 0.125\r\n\n  17\t0.1 0.2 0.3 0.4   \n3 1e-1 .5 0 1";
    std::string problem;
    const auto boxes = ReadYoloLabels(text, &problem);
    ASSERT_TRUE(boxes) << problem;
    const std::vector<YoloBox> expected = {
        {0, 0.5, 0.5, 0.25, 0.125}, {17, 0.1, 0.2, 0.3, 0.4}, {3, 0.1, 0.5, 0.0, 1.0}};
    EXPECT_EQ(*boxes, expected);
    const std::string written = WriteYoloLabels(*boxes);
    // The writer gives six decimals, single spaces and a newline after the last box too.
    EXPECT_EQ(written, "0 0.500000 0.500000 0.250000 0.125000\n"
                       "17 0.100000 0.200000 0.300000 0.400000\n"
                       "3 0.100000 0.500000 0.000000 1.000000\n");
    // The round trip is exact because these values fit in six decimals; finer ones would come back
    // rounded.
    EXPECT_EQ(ReadYoloLabels(written, nullptr), boxes);
    // Empty text is a valid list of no boxes, not a refusal.
    EXPECT_EQ(ReadYoloLabels("", nullptr), std::vector<YoloBox>{});

    // In pixels and back.
    const PictureBox inPicture = BoxInPicture(YoloBox{2, 0.5, 0.25, 0.5, 0.25}, 200, 80);
    // The centre is 0.5 * 200 = 100 with half a width of 50, so x runs from 50 to 150; down the
    // picture it is 0.25 * 80 = 20 with half a height of 10, so 10 to 30.
    EXPECT_EQ(inPicture, (PictureBox{2, 50, 10, 150, 30}));
    EXPECT_EQ(YoloOfBox(inPicture, 200, 80), (YoloBox{2, 0.5, 0.25, 0.5, 0.25}));
}

TEST(BoxLabels, YoloTextThatIsNotBoxesIsRefusedWithItsLine)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"0 0.5 0.5 0.2\n", "line 1: not \"class cx cy w h\" (4 fields)"},
        {"0 0.5 0.5 0.2 0.2\n1 0.1 0.1 0.1 0.1 0.2 0.3\n",
         "line 2: not \"class cx cy w h\" (7 fields)"},
        {"\n\n-1 0.5 0.5 0.2 0.2", "line 3: the class is not a whole number from 0"},
        {"1.5 0.5 0.5 0.2 0.2", "line 1: the class is not a whole number from 0"},
        {"cat 0.5 0.5 0.2 0.2", "line 1: the class is not a whole number from 0"},
        {"1 0,5 0.5 0.2 0.2", "line 1: a coordinate is not a finite decimal number"},
        {"1 nan 0.5 0.2 0.2", "line 1: a coordinate is not a finite decimal number"},
        {"1 0.5 inf 0.2 0.2", "line 1: a coordinate is not a finite decimal number"},
        {"1 0.5 0.5 -0.2 0.2", "line 1: the box has a negative size"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(ReadYoloLabels(c.text, &problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

TEST(BoxLabels, CocoDocumentIsReadAndWrittenBack)
{
    // The annotations are out of picture order, one has no id, one has a box of zero width and one
    // names category 9, which is not in the list; none of this is an error.
    const std::string text = R"({
      "info": {"year": 2024},
      "images": [{"id": 7, "file_name": "a.jpg", "width": 640, "height": 480},
                 {"id": 3, "file_name": "sub/b.png"}],
      "annotations": [
        {"id": 100, "image_id": 3, "category_id": 2, "bbox": [1, 2, 30.5, 40], "iscrowd": 0,
         "segmentation": [[1, 2, 3, 4]]},
        {"image_id": 7, "category_id": 1, "bbox": [10, 20, 0, 5]},
        {"id": 5, "image_id": 3, "category_id": 9, "bbox": [0.25, 0, 1, 1]}],
      "categories": [{"id": 1, "name": "cat"}, {"id": 2, "name": "dog"}]
    })";
    std::string problem;
    const auto set = ReadCocoLabels(text, &problem);
    ASSERT_TRUE(set) << problem;
    ASSERT_EQ(set->pictures.size(), 2u);
    // Pictures keep the document's order, 7 before 3, and each holds its own boxes. The second
    // annotation, which came without an id, gets 2.
    EXPECT_EQ(set->pictures[0], (CocoPicture{7, "a.jpg", 640, 480, {{2, 1, 10, 20, 0, 5}}}));
    // A picture without a width and height reads as 0 x 0.
    EXPECT_EQ(
        set->pictures[1],
        (CocoPicture{3, "sub/b.png", 0, 0, {{100, 2, 1, 2, 30.5, 40}, {5, 9, 0.25, 0, 1, 1}}}));
    EXPECT_EQ(set->categories.size(), 2u);
    EXPECT_EQ(set->categories[1]["name"], "dog");

    const std::string written = WriteCocoLabels(*set);
    const auto again = ReadCocoLabels(written, &problem);
    ASSERT_TRUE(again) << problem << written;
    EXPECT_EQ(*again, *set);
    // Compares the texts as well, so writing must be stable from the first round on.
    EXPECT_EQ(WriteCocoLabels(*again), written);
    // The input has no area; the writer works it out from the box, 30.5 * 40 = 1220.
    EXPECT_NE(written.find("\"area\" : 1220"), std::string::npos) << written;

    EXPECT_EQ(BoxInPicture(CocoBox{1, 4, 10, 20, 30, 40}), (PictureBox{4, 10, 20, 40, 60}));
    // A pixel box has no annotation id, so the caller passes one, here 9.
    EXPECT_EQ(CocoOfBox(PictureBox{4, 10, 20, 40, 60}, 9), (CocoBox{9, 4, 10, 20, 30, 40}));
}

TEST(BoxLabels, CocoDocumentsThatCannotBeFollowedAreRefused)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    // Images and annotations are numbered from 1 in the messages by their place in the array,
    // which is not their id. An empty file name counts as missing, and a number in quotes is not
    // taken for a number.
    const Case cases[] = {
        {"[]", "not a JSON object"},
        {"{}", "no \"images\""},
        {R"({"images": {}})", "\"images\" is not an array"},
        {R"({"images": [{"file_name": "a.jpg"}]})", "image 1 has no \"id\""},
        {R"({"images": [{"id": 1.5, "file_name": "a.jpg"}]})",
         "image 1: \"id\" is not a whole number"},
        {R"({"images": [{"id": 1, "file_name": ""}]})", "image 1 has no \"file_name\""},
        {R"({"images": [{"id": 1, "file_name": "a"}, {"id": 1, "file_name": "b"}]})",
         "image 2: the id 1 is taken by an earlier image"},
        {R"({"images": [{"id": 1, "file_name": "a", "width": -3}]})",
         "image 1: \"width\" is out of range"},
        {R"({"images": [{"id": 1, "file_name": "a"}], "annotations": [{"image_id": 2,
            "category_id": 1, "bbox": [0, 0, 1, 1]}]})",
         "annotation 1: no image has the id 2"},
        {R"({"images": [{"id": 1, "file_name": "a"}], "annotations": [{"image_id": 1,
            "category_id": 1, "bbox": [0, 0, 1]}]})",
         "annotation 1: \"bbox\" is not four numbers"},
        {R"({"images": [{"id": 1, "file_name": "a"}], "annotations": [{"image_id": 1,
            "category_id": 1, "bbox": [0, 0, "1", 1]}]})",
         "annotation 1: \"bbox\" is not four numbers"},
        {R"({"images": [{"id": 1, "file_name": "a"}], "annotations": [{"image_id": 1,
            "category_id": 1, "bbox": [0, 0, -1, 1]}]})",
         "annotation 1: the box has a negative size"},
        {R"({"images": [{"id": 1, "file_name": "a"}], "annotations": [{"image_id": 1,
            "bbox": [0, 0, 1, 1]}]})",
         "annotation 1 has no \"category_id\""},
        {R"({"images": [], "categories": 3})", "\"categories\" is not an array"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(ReadCocoLabels(c.text, &problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
    std::string problem;
    EXPECT_FALSE(ReadCocoLabels("{\"images\": [", &problem));
    // Checks the start of the message alone, so the details after it may vary.
    EXPECT_EQ(problem.rfind("not JSON: ", 0), 0u) << problem;
    // Deep nesting is refused, not followed down the stack.
    EXPECT_FALSE(ReadCocoLabels("{\"images\": [], \"x\": " + std::string(5000, '[') +
                                    std::string(5000, ']') + "}",
                                &problem));
    // The brackets balance, so the depth by itself is what refuses this text.
    EXPECT_EQ(problem, "not JSON: nested more than 64 deep");
}
