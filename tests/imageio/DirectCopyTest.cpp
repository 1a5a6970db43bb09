/*
 * Holds the plan for a direct copy, made from a file's bytes in memory, against the copy the
 * helper makes of the same file on disk. Fixtures and two freshly written JPEGs go through both.
 * Where there is a plan, the helper must also deliver a lossless, unturned copy with the same
 * facts; where there is none, the helper must have refused or turned the picture.
 */
#include <string>

#include <gtest/gtest.h>

#include "OrientedPicture.h"
#include "TestDecoder.h"
#include "TestFiles.h"
#include "imageio/DirectCopy.h"

using Ombrelic::DirectCopyPlan;
using Ombrelic::PlanDirectCopy;
using OmbrelicTest::Fixture;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;

namespace
{

std::string Joined(const std::string& source, const DirectCopyPlan& plan)
{
    std::string bytes;
    // A plan holds only offsets and sizes into the source, so the pieces must be joined in their
    // listed order, from the same bytes the plan was made from.
    for (const Ombrelic::SourceRange piece : plan.kept.pieces)
        bytes.append(source, piece.offset, piece.size);
    return bytes;
}

} // namespace

// The program's own copy is the helper's, byte for byte and fact for fact; a file it leaves to
// the helper is one the helper refuses or turns.
TEST(PlanDirectCopy, CopiesAsTheHelperDoesOrLeavesTheFileToIt)
{
    TempDir dir;
    std::vector<std::string> paths;
    for (const char* name :
         {"comment.jpg", "empty.jpg", "exif.jpg", "gps.jpg", "huge.jpg", "huge.png", "iptc.jpg",
          "notimage.jpg", "palette.png", "plain.jpg", "plain.png", "preview_palette.png",
          "text.png", "truncated.jpg", "truncated.png", "xmp.jpg", "plain.pcx", "huge.bmp"})
        paths.push_back(Fixture(name));
    // Orientation 1 is already upright, while 6 asks for a quarter turn, which kept source bytes
    // alone cannot give.
    for (int orientation : {1, 6}) {
        paths.push_back(dir.file("oriented" + std::to_string(orientation) + ".jpg"));
        WriteBytes(paths.back(),
                   OmbrelicTest::JpegWithOrientation(ReadBytes(Fixture("plain.jpg")), orientation));
    }

    Ombrelic::SandboxDecoder helper(OmbrelicTest::HelperOptions());
    // Counts the files with a plan, because a file that both sides refuse passes the loop without
    // any facts being compared.
    int nPlanned = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string source = ReadBytes(path);
        const std::optional<DirectCopyPlan> plan = PlanDirectCopy(source);
        const std::optional<Ombrelic::FileCopy> copy = helper.CopyWithoutMetadata(path);
        if (!plan) {
            EXPECT_TRUE(!copy || copy->bTurned);
            continue;
        }
        ++nPlanned;
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->bTurned);
        EXPECT_TRUE(copy->bLossless);
        EXPECT_EQ(plan->facts.bMetaTag, copy->bMetaTag);
        EXPECT_EQ(plan->facts.nDropped, copy->nDropped);
        EXPECT_EQ(plan->facts.droppedKinds, copy->droppedKinds);
        EXPECT_EQ(plan->facts.width, copy->width);
        EXPECT_EQ(plan->facts.height, copy->height);
        if (copy->bMetaTag != 0) {
            EXPECT_EQ(Joined(source, *plan), copy->bytes);
        }
    }
    // The marked and unmarked JPEGs and PNGs, and the upright copy of the oriented picture.
    EXPECT_EQ(nPlanned, 12);
}
