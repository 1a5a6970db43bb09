/*
 * Drives the "variants" command end to end and checks its labels, file names, shards and option
 * errors by what lands on disk. A typical test fills a temporary folder with pictures, runs the
 * program through RunCli, then reads back the dated output folder and the manifest. Label checks
 * rest on one known picture, a red rectangle: its box goes in as a YOLO or COCO label, and the box
 * written for a copy is compared with the red pixels of that copy. Status 1 means an input picture
 * or label was refused, status 2 that the command itself was refused before writing.
 */
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include "BoxPicture.h"
#include "CliRunner.h"
#include "TestFiles.h"
#include "adjust/AdjustClock.h"
#include "adjust/BoxLabels.h"

using CliTest::CliRun;
using CliTest::RunCli;
using OmbrelicTest::BoxIoU;
using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::RedBounds;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;
using namespace Ombrelic;
using Names = std::set<std::string>;

namespace
{

constexpr int kWidth = 240;
constexpr int kHeight = 160;
// Left, top, right and bottom in pixels, so 40 wide and 30 high. The label text below is the same
// box as shares of the 240x160 picture: centre x 160 / 240 = 0.666667, centre y 65 / 160 =
// 0.406250, width 40 / 240 = 0.166667, height 30 / 160 = 0.187500. A change to the size or to this
// box needs a new label text.
const UprightRect kRed{140, 50, 180, 80};
// The red rectangle as a YOLO box, class 4.
const char kRedLabel[] = "4 0.666667 0.406250 0.166667 0.187500\n";

// A PNG of the red rectangle at `path`.
void WriteRedPicture(const std::string& path)
{
    const FreeImageBitmap picture = OmbrelicTest::MakeRedRectangle(kWidth, kHeight, kRed);
    // A failed save ends this helper but not the calling test, since ASSERT returns from the
    // function it stands in.
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, picture.get(), path.c_str(), 0)) << path;
}

// Parses one JSON value per line. A line that does not parse records a failure but still adds a
// value, so the count stays that of the lines and callers can index by line.
std::vector<Json::Value> JsonLines(const std::string& text)
{
    std::vector<Json::Value> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Json::Value value;
        std::istringstream one(line);
        EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), one, &value, nullptr));
        values.push_back(value);
    }
    return values;
}

// The only entry of a folder (the dated folder of a run).
std::filesystem::path OnlyEntry(const std::filesystem::path& folder)
{
    const Names names = NamesIn(folder);
    EXPECT_EQ(names.size(), 1u) << folder;
    // An empty folder gives back the folder itself, which keeps begin() of an empty set from being
    // dereferenced; the failure is already recorded.
    return names.empty() ? folder : folder / *names.begin();
}

// Every regular file under a folder by its path from there, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& folder)
{
    // Keys are relative to the folder, so the maps of runs in different temporary folders are
    // equal when their files match.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).string()] =
                ReadBytes(entry.path().string());
    return files;
}

// How well the box of a written label covers the red pixels of its copy.
double LabelCoverage(const std::string& copy, const PictureBox& box)
{
    const FreeImageBitmap loaded(FreeImage_Load(FIF_PNG, copy.c_str(), 0));
    EXPECT_TRUE(loaded) << copy;
    // A copy that does not load gives 0.0, below the 0.9 that the callers ask for, and RedBounds
    // is not called on a null bitmap.
    return loaded ? BoxIoU(box, RedBounds(loaded.get())) : 0.0;
}

} // namespace

// A YOLO layout (images/ beside labels/): every copy of every chain gets a label beside it whose
// box covers the red rectangle as the copy shows it; a picture without a label gets copies
// without one and a line that says so.
TEST(CliVariantsDataset, YoloLabelsFollowEveryChainIntoTheCopies)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("data/images"));
    std::filesystem::create_directories(dir.file("data/labels"));
    WriteRedPicture(dir.file("data/images/red.png"));
    WriteBytes(dir.file("data/labels/red.txt"), kRedLabel);
    std::filesystem::copy_file(Fixture("plain.png"), dir.file("data/images/bare.png"));
    // The empty chain covers copies that are neither flipped nor turned. Crop appears with and
    // without the flip, because the label has to follow the steps in combination.
    const std::vector<std::vector<std::string>> chains = {
        {},
        {"--flip"},
        {"--rotate"},
        {"--rotate", "--flip", "--rotate-fill", "crop"},
        {"--rotate", "--rotate-fill", "crop"}};
    // Filled over all the chains: index 0 for a negative angle, index 1 for a positive one. The
    // check at the end makes sure the seeds gave turns both ways, so that the label comparison has
    // covered both signs.
    bool bTurnedBothWays[2] = {false, false};
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const std::string out = dir.file("out" + std::to_string(c));
        const std::string manifest = dir.file("m" + std::to_string(c) + ".jsonl");
        std::filesystem::create_directories(out);
        // Each chain has its own set seed, 40 to 44, so a failure repeats with the same draws.
        std::vector<std::string> args = {"variants", "-n",   "5",  "--seed", std::to_string(40 + c),
                                         "--labels", "yolo", "-o", out,      "--manifest",
                                         manifest};
        args.insert(args.end(), chains[c].begin(), chains[c].end());
        args.push_back(dir.file("data/images/bare.png"));
        args.push_back(dir.file("data/images/red.png"));
        const CliRun run = RunCli(args);
        ASSERT_EQ(run.status, 0) << run.err << run.out;
        EXPECT_NE(run.out.find("no label: " + dir.file("data/images/bare.png") +
                               ": its copies get none\n"),
                  std::string::npos)
            << run.out;
        const std::vector<Json::Value> lines = JsonLines(ReadBytes(manifest));
        // Two pictures with 5 copies each: the picture without a label still gets its copies and
        // its manifest lines.
        ASSERT_EQ(lines.size(), 10u);
        for (const Json::Value& line : lines) {
            const std::string copy = line["output"].asString();
            // Cuts the four characters of ".png", so the label has the copy's name with ".txt" in
            // their place.
            const std::string label = copy.substr(0, copy.size() - 4) + ".txt";
            if (line["source"].asString().ends_with("bare.png")) {
                EXPECT_TRUE(line["label"].isNull()) << line;
                EXPECT_FALSE(std::filesystem::exists(label)) << label;
                continue;
            }
            EXPECT_EQ(line["label"].asString(), label);
            const auto boxes = ReadYoloLabels(ReadBytes(label), nullptr);
            // Stops before (*boxes)[0] is read, which needs a parsed label with one box.
            ASSERT_TRUE(boxes && boxes->size() == 1) << ReadBytes(label);
            EXPECT_EQ((*boxes)[0].nClass, 4);
            EXPECT_EQ(line["kept"].size(), 1u);
            EXPECT_EQ(line["dropped"].size(), 0u);
            // The label holds shares of the copy's size. Scaling by the source's 240x160 relies on
            // the copies keeping that size, cropped ones included.
            const PictureBox box = BoxInPicture((*boxes)[0], kWidth, kHeight);
            EXPECT_GE(LabelCoverage(copy, box), 0.9) << line;
            // The angle is null in lines made without --rotate, so rotate is looked at first. A
            // turn of 0 counts for neither direction.
            if (line["rotate"].asBool() && line["angle"].asDouble() != 0)
                bTurnedBothWays[line["angle"].asDouble() > 0 ? 1 : 0] = true;
        }
        // Only the copies and the labels of the red picture's copies.
        EXPECT_EQ(NamesIn(OnlyEntry(out) / "").size(), 15u);
    }
    EXPECT_TRUE(bTurnedBothWays[0] && bTurnedBothWays[1]);
}

// Boxes that the chain takes out of the copy are dropped below the minimum share, listed in
// the manifest; the rest are clipped to the copy. A label that is no YOLO text is refused.
TEST(CliVariantsDataset, BoxesAtTheEdgeAreClippedOrDropped)
{
    TempDir dir;
    WriteRedPicture(dir.file("red.png"));
    // The rectangle, a box in the top right that a turn counter-clockwise takes 62 % out of the
    // copy, and a small one in that corner that it takes out whole.
    WriteBytes(dir.file("red.txt"), std::string(kRedLabel) +
                                        "1 0.916667 0.093750 0.166667 0.187500\n"
                                        "2 0.99 0.015 0.02 0.03\n");
    WriteRedPicture(dir.file("broken.png"));
    // Three fields where a box takes five, so the label is refused while its picture stays usable.
    WriteBytes(dir.file("broken.txt"), "1 0.5 0.5\n");
    // The two minimums lie on either side of the 0.38 of box 1 that stays visible: 0.3 keeps it,
    // 0.9 drops it. The red box is kept and box 2 is dropped in both runs.
    for (const char* minimum : {"0.3", "0.9"}) {
        TempDir out;
        const CliRun run =
            RunCli({"variants", "-n", "1", "--seed", "11", "--rotate", "--labels", "yolo",
                    "--min-visible", minimum, "-o", out.path().string(), "--manifest",
                    out.file("m.jsonl"), dir.file("broken.png"), dir.file("red.png")});
        // The refused label is enough for status 1. Both pictures still get their copy, so the
        // manifest has two lines, in the order of the arguments.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.out.find("label refused: " + dir.file("broken.txt") +
                               ": line 1: not \"class cx cy w h\" (3 fields): the copies of " +
                               dir.file("broken.png") + " get none"),
                  std::string::npos)
            << run.out;
        const std::vector<Json::Value> lines = JsonLines(ReadBytes(out.file("m.jsonl")));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[0]["label"].isNull());
        const Json::Value& line = lines[1];
        // The shares and edges expected below were worked out for this turn without a crop. A
        // different draw must stop the test here instead of showing up as wrong boxes.
        ASSERT_EQ(line["angle"].asDouble(), 12) << "seed 11 turns the copy by 12 degrees";
        ASSERT_EQ(line["crop"].asInt(), 0);
        // The three boxes have different classes, so the class can serve as the key here and in
        // dropped.
        std::map<int, Json::Value> kept;
        for (const Json::Value& box : line["kept"])
            kept[box["class"].asInt()] = box["box"];
        std::map<int, double> dropped;
        for (const Json::Value& box : line["dropped"])
            dropped[box["class"].asInt()] = box["visible"].asDouble();
        const bool bStrict = std::string(minimum) == "0.9";
        EXPECT_EQ(kept.size(), bStrict ? 1u : 2u) << line;
        EXPECT_TRUE(kept.count(4));
        // Counted first, because dropped[2] on the next line would insert 0.0 for an absent class
        // and then compare equal.
        EXPECT_EQ(dropped.count(2), 1u);
        EXPECT_EQ(dropped[2], 0.0);
        if (bStrict) {
            ASSERT_EQ(dropped.count(1), 1u) << line;
            // The turned box is 30 * 0.978 + 40 * 0.208 = 37.7 high and 14.5 of that stays inside
            // the copy: 14.5 / 37.7 = 0.38.
            EXPECT_NEAR(dropped[1], 0.38, 0.02);
        } else {
            // Clipped at the top.
            ASSERT_EQ(kept.count(1), 1u) << line;
            EXPECT_EQ(kept[1][1].asDouble(), 0.0);
            // Box 1 spans x 200 to 240 and y 0 to 30, so its centre lies 100 right of and 65 above
            // the middle of the picture. Turned by 12 degrees counter-clockwise, the centre comes
            // to 65 * 0.978 + 100 * 0.208 = 84.4 above the middle, which is 4.4 above the top edge
            // at 80. Half the turned height is 18.8, so the box reaches down to 18.8 - 4.4, about
            // 14.5.
            EXPECT_NEAR(kept[1][3].asDouble(), 14.5, 0.5);
        }
        const std::string copy = line["output"].asString();
        const auto written =
            ReadYoloLabels(ReadBytes(copy.substr(0, copy.size() - 4) + ".txt"), nullptr);
        ASSERT_TRUE(written);
        // The label holds the kept boxes and no dropped ones: 2 at a minimum of 0.3, 1 at 0.9.
        EXPECT_EQ(written->size(), line["kept"].size());
    }
}

// One COCO document in, one for the copies out, in the dated folder: the copies' file names
// from there, their boxes on the red pixels, the categories passed on.
TEST(CliVariantsDataset, CocoDocumentsAreReadAndWrittenForTheCopies)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("set/pics"));
    WriteRedPicture(dir.file("set/pics/red.png"));
    std::filesystem::copy_file(Fixture("plain.png"), dir.file("set/pics/bare.png"));
    std::filesystem::copy_file(Fixture("plain.png"), dir.file("set/pics/odd.png"));
    // red.png is found by its path from the document's folder, odd.png is listed without its
    // folder and with its sides swapped, and bare.png is not listed. A bbox is x, y, width,
    // height, so [140, 50, 40, 30] is the rectangle kRed.
    WriteBytes(dir.file("set/train.json"),
               R"({"images": [{"id": 12, "file_name": "pics/red.png", "width": 240,
                   "height": 160}, {"id": 13, "file_name": "odd.png", "width": 48,
                   "height": 64}],
                   "annotations": [{"id": 1, "image_id": 12, "category_id": 7,
                                    "bbox": [140, 50, 40, 30]}],
                   "categories": [{"id": 7, "name": "brick"}]})");
    TempDir out;
    const CliRun run = RunCli({"variants", "-n", "2", "--seed", "8", "--flip", "--rotate",
                               "--labels", "coco:" + dir.file("set/train.json"), "-o",
                               out.path().string(), dir.file("set/pics/bare.png"),
                               dir.file("set/pics/odd.png"), dir.file("set/pics/red.png")});
    // The refused size of odd.png causes the 1. A picture that merely has no label, like bare.png,
    // leaves the status at 0, as the YOLO test shows.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("no label: " + dir.file("set/pics/bare.png")), std::string::npos);
    // Found by its file name alone, but of another size than the document says.
    EXPECT_NE(run.out.find("label refused: " + dir.file("set/train.json") + ": it gives " +
                           dir.file("set/pics/odd.png") +
                           " the size 48x64, which is 64x48: its copies get none"),
              std::string::npos)
        << run.out;
    const std::filesystem::path dated = OnlyEntry(out.path());
    const std::string document = (dated / "train_Adjust.json").string();
    EXPECT_NE(run.out.find("labels: " + document), std::string::npos) << run.out;
    std::string problem;
    const auto copies = ReadCocoLabels(ReadBytes(document), &problem);
    ASSERT_TRUE(copies) << problem;
    // The two copies of red.png; those of the other two pictures have no entry.
    ASSERT_EQ(copies->pictures.size(), 2u);
    EXPECT_EQ(copies->categories[0]["name"], "brick");
    std::set<std::int64_t> ids;
    for (const CocoPicture& picture : copies->pictures) {
        // insert gives false for an id seen before. Annotations refer to pictures by id, so two
        // copies sharing one could not be told apart.
        EXPECT_TRUE(ids.insert(picture.nId).second);
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        // rfind from position 0 can match at the start alone, which makes this a prefix test. The
        // name has no folder in front because the document lies beside the copies.
        EXPECT_EQ(picture.fileName.rfind("red_Adjust_Auto", 0), 0u) << picture.fileName;
        ASSERT_EQ(picture.boxes.size(), 1u);
        EXPECT_EQ(picture.boxes[0].nCategory, 7);
        EXPECT_GE(
            LabelCoverage((dated / picture.fileName).string(), BoxInPicture(picture.boxes[0])), 0.9)
            << picture.fileName;
    }
}

// The names a template gives, and the templates that cannot name every copy apart, refused
// before anything is written.
TEST(CliVariantsDataset, NameTemplates)
{
    TempDir src;
    for (const char* name : {"a.png", "b.png", "x/a.png", "y/a.png"}) {
        // x/a.png and y/a.png have the same title in different folders, which the clash between
        // two sources needs.
        std::filesystem::create_directories(std::filesystem::path(src.file(name)).parent_path());
        std::filesystem::copy_file(Fixture("plain.png"), src.file(name));
    }
    struct Case {
        std::string name;
        int copies;
        std::vector<std::string> files;
        Names written;       // in the dated folder
        std::string refusal; // else
    };
    // Doubled braces stand for a literal one, so {{{title}}} gives {a}. Whether names clash
    // depends on the run too: {title}{ext} fails for 2 copies of a.png, img_{k}{ext} because a.png
    // and b.png would both become img_1.png, and {title}_{k}{ext} because both sources are titled
    // a.
    const Case cases[] = {
        {"{title}_{k:03}{ext}",
         2,
         {"a.png", "b.png"},
         {"a_001.png", "a_002.png", "b_001.png", "b_002.png"},
         ""},
        {"{seed}-{date}-{title}-{k}.jpg",
         1,
         {"a.png"},
         {"5-" + FormatAdjustDate(1709643909) + "-a-1.jpg"},
         ""},
        {"{{{title}}}{ext}", 1, {"a.png"}, {"{a}.png"}, ""},
        {"{title}{ext}", 2, {"a.png"}, {}, "gives every copy of a picture the same name: add {k}"},
        {"img_{k}{ext}",
         1,
         {"a.png", "b.png"},
         {},
         "gives copies of different pictures the same name: add {title}"},
        {"{title}_{k}{ext}", 1, {"x/a.png", "y/a.png"}, {}, "(copy 1) the same name a_1.png"},
        {"{title}/{k}{ext}", 1, {"a.png"}, {}, "--name {title}/{k}{ext}: a name cannot hold '/'"},
        {"{nope}", 1, {"a.png"}, {}, "--name {nope}: unknown field {nope}"},
    };
    CliTest::CliSetup setup;
    // Holds the clock still, so that {date} gives what FormatAdjustDate makes of the same number
    // on whatever day the test runs.
    setup.env["SOURCE_DATE_EPOCH"] = "1709643909";
    for (const Case& c : cases) {
        TempDir out;
        std::vector<std::string> args = {"variants", "-n", std::to_string(c.copies),
                                         "--seed",   "5",  "--name",
                                         c.name,     "-o", out.path().string()};
        for (const std::string& file : c.files)
            args.push_back(src.file(file));
        const CliRun run = RunCli(args, setup);
        if (c.refusal.empty()) {
            ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
            EXPECT_EQ(NamesIn(OnlyEntry(out.path())), c.written) << c.name;
            // The extension the template gives is the format the copy is written in.
            for (const std::string& written : c.written) {
                const std::string path = (OnlyEntry(out.path()) / written).string();
                // The first call looks at the bytes written, the second at the extension alone, so
                // PNG data saved under a .jpg name would fail.
                EXPECT_EQ(FreeImage_GetFileType(path.c_str(), 0),
                          FreeImage_GetFIFFromFilename(path.c_str()))
                    << path;
            }
        } else {
            // The folder has to stay empty, dated folder included, so a template must be judged
            // before output starts.
            EXPECT_EQ(run.status, 2) << c.name;
            EXPECT_NE(run.err.find(c.refusal), std::string::npos) << c.name << ": " << run.err;
            EXPECT_TRUE(NamesIn(out.path()).empty()) << c.name;
        }
    }
}

// Three shards, each on its own, write byte for byte the files one run over the sorted list
// writes, labels and all, and their manifests hold exactly its lines; a file that cannot be
// read still takes its values, wherever it falls.
TEST(CliVariantsDataset, ThreeShardsWriteTheFilesOfOneRun)
{
    TempDir src;
    std::vector<std::string> files;
    // p2 is no picture although it has a label, which leaves 6 readable files, 3 of them labelled
    // (p0, p4, p6). With single digits the order of creation is also the sorted order, which the
    // plain run at the end relies on.
    for (int i = 0; i < 7; ++i) {
        const std::string name = src.file("p" + std::to_string(i) + ".png");
        if (i == 2)
            std::filesystem::copy_file(Fixture("notimage.jpg"), name);
        else if (i % 2 == 0)
            WriteRedPicture(name);
        else
            std::filesystem::copy_file(Fixture("plain.png"), name);
        if (i % 2 == 0)
            WriteBytes(src.file("p" + std::to_string(i) + ".txt"), kRedLabel);
        files.push_back(name);
    }
    const std::string seed = "1709643909";
    // Runs the program inside the given folder with relative paths for output and manifest, so the
    // paths recorded in the manifests agree between temporary folders. The setup is copied because
    // the working folder changes from run to run.
    const auto run = [&](const TempDir& dir, const std::vector<std::string>& extra,
                         const CliTest::CliSetup& setup) {
        std::filesystem::create_directories(dir.file("out"));
        std::vector<std::string> args = {"variants", "-n",         "2",        "--seed", seed,
                                         "--rotate", "--flip",     "--labels", "yolo",   "-o",
                                         "out",      "--manifest", "m.jsonl"};
        args.insert(args.end(), extra.begin(), extra.end());
        // Given out of order: the shards sort them.
        for (auto file = files.rbegin(); file != files.rend(); ++file)
            args.push_back(*file);
        CliTest::CliSetup in = setup;
        in.workingFolder = dir.path().string();
        return RunCli(args, in);
    };
    // One run: the files in their sorted order, at the shards' time.
    TempDir whole;
    CliTest::CliSetup at;
    at.env["SOURCE_DATE_EPOCH"] = seed;
    // 0/1 is a single shard that holds the whole list. It goes through the same sorting as the
    // three shards, which the reversed arguments need.
    const CliRun one = run(whole, {"--shard", "0/1"}, at);
    EXPECT_EQ(one.status, 1) << one.err; // p2 is refused
    const std::map<std::string, std::string> expected = FilesUnder(whole.file("out"));
    ASSERT_EQ(expected.size(), 6u * 2 + 3u * 2) << one.out; // 6 pictures, 3 of them labelled
    EXPECT_EQ(OnlyEntry(whole.file("out")).filename(),
              FormatAdjustDate(static_cast<std::time_t>(std::stoll(seed))));

    std::map<std::string, std::string> together;
    std::vector<std::string> lines;
    for (int k = 0; k < 3; ++k) {
        TempDir shard;
        // No SOURCE_DATE_EPOCH: a shard takes its time from the seed.
        const CliRun part = run(shard, {"--shard", std::to_string(k) + "/3"}, {});
        EXPECT_EQ(part.status, k == 2 ? 1 : 0) << k << part.err; // p2 falls to shard 2
        // emplace does not replace an existing name, so a file written by two shards is caught
        // here.
        for (const auto& [name, bytes] : FilesUnder(shard.file("out")))
            EXPECT_TRUE(together.emplace(name, bytes).second) << name << " twice";
        std::istringstream manifest(ReadBytes(shard.file("m.jsonl")));
        for (std::string line; std::getline(manifest, line);)
            lines.push_back(line);
    }
    // With equal counts, finding each expected name with the same bytes below proves that the two
    // sets of files are the same.
    EXPECT_EQ(together.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        ASSERT_TRUE(together.count(name)) << name;
        EXPECT_TRUE(together[name] == bytes) << name;
    }
    std::vector<std::string> oneLines;
    std::istringstream manifest(ReadBytes(whole.file("m.jsonl")));
    for (std::string line; std::getline(manifest, line);)
        oneLines.push_back(line);
    ASSERT_EQ(oneLines.size(), 12u);
    // The shards' lines were gathered shard by shard, an order unlike that of the one run, so both
    // lists are sorted first. Sorting keeps repeats, so a line written twice would still show.
    std::sort(lines.begin(), lines.end());
    std::sort(oneLines.begin(), oneLines.end());
    EXPECT_EQ(lines, oneLines);

    // A plain run over the sorted list at that time is the same run.
    TempDir plain;
    // Passed in order, since there is no --shard here to have the files sorted.
    const std::vector<std::string>& sorted = files;
    const CliRun same = [&] {
        std::filesystem::create_directories(plain.file("out"));
        std::vector<std::string> args = {"variants", "-n",         "2",        "--seed", seed,
                                         "--rotate", "--flip",     "--labels", "yolo",   "-o",
                                         "out",      "--manifest", "m.jsonl"};
        args.insert(args.end(), sorted.begin(), sorted.end());
        CliTest::CliSetup in = at;
        in.workingFolder = plain.path().string();
        return RunCli(args, in);
    }();
    EXPECT_EQ(same.status, 1);
    EXPECT_TRUE(FilesUnder(plain.file("out")) == expected);
    // Compared without sorting, so the order of the lines has to agree as well.
    EXPECT_EQ(ReadBytes(plain.file("m.jsonl")), ReadBytes(whole.file("m.jsonl")));
}

TEST(CliVariantsDataset, BadOptionsAreRefusedBeforeAnyWork)
{
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string message;
    };
    // Each row has one fault and its own message. For example 3/3 is out of range, because three
    // shards are numbered 0, 1 and 2. The last row passes no extra option and puts the fault in
    // the environment.
    const Case cases[] = {
        {{"--shard", "1/3"}, {}, "--shard needs --seed"},
        {{"--seed", "1", "--shard", "/8"}, {}, "has no number before the '/'"},
        {{"--seed", "1", "--shard", "3/3"}, {}, "K runs from 0 to N - 1"},
        {{"--seed", "1", "--shard", "a/3"}, {}, "--shard takes K/N with whole numbers"},
        {{"--seed", "1", "--shard", "1/0"}, {}, "--shard takes K/N with whole numbers"},
        {{"--seed", "1", "--shard", "2"}, {}, "--shard takes K/N, not 2"},
        {{"--labels", "voc"}, {}, "--labels takes yolo or coco:FILE, not voc"},
        {{"--labels", "coco:/nonexistent/x.json"}, {}, "the COCO document /nonexistent/x.json"},
        {{"--min-visible", "1.5"}, {}, "--min-visible takes a share from 0 to 1"},
        {{"--rotate-fill", "black"}, {}, "takes mirror or crop, not black"},
        {{}, {{"SOURCE_DATE_EPOCH", "soon"}}, "SOURCE_DATE_EPOCH is not a whole number"},
    };
    for (const Case& c : cases) {
        TempDir out;
        std::vector<std::string> args = {"variants", "-o", out.path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A readable picture is passed each time, so the refusal comes from the option and not
        // from having nothing to work on, which gives status 1.
        args.push_back(Fixture("plain.png"));
        CliTest::CliSetup setup;
        setup.env = c.env;
        const CliRun run = RunCli(args, setup);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(NamesIn(out.path()).empty()) << c.message;
    }
}
