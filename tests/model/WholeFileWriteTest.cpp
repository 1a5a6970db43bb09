#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ProcessState.h"
#include "TestFiles.h"
#include "model/LoadImageFile.h"
#include "model/SaveBitmapFile.h"
#include "model/SettingsDocument.h"

using OmbrelicTest::Fixture;
using OmbrelicTest::NamesIn;
using OmbrelicTest::ReadBytes;
using OmbrelicTest::TempDir;
using OmbrelicTest::WriteBytes;

// A disk that fills up during a save: whichever file is saved, the save fails, no temporary file
// stays and the file saved before keeps its bytes; once there is room the same save replaces it.
TEST(WholeFileWrites, ASaveCutShortLeavesTheEarlierFileAsItWas)
{
    const Ombrelic::FreeImageBitmap bitmap = Ombrelic::LoadImageFile(Fixture("plain.png"));
    ASSERT_TRUE(bitmap);
    const struct {
        const char* what;
        std::string name;
        std::function<bool(const std::string& folder)> save;
    } cases[] = {
        {"bitmap", "out.png",
         [&](const std::string& folder) {
             return Ombrelic::SaveBitmapFile(FIF_PNG, bitmap.get(), folder + "/out.png");
         }},
        {"settings document", "env.xml",
         [](const std::string& folder) {
             return Ombrelic::SettingsDocument::MetaClear().Save(folder, "/home/user/Pictures");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string earlier = "the file saved before";
        WriteBytes(dir.file(c.name), earlier);
        {
            const OmbrelicTest::FileSizeLimit full(16);
            EXPECT_FALSE(c.save(dir.path().string()));
        }
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{c.name});
        EXPECT_EQ(ReadBytes(dir.file(c.name)), earlier);

        EXPECT_TRUE(c.save(dir.path().string()));
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{c.name});
        EXPECT_NE(ReadBytes(dir.file(c.name)), earlier);
    }
}
