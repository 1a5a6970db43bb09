/*
 * Runs the metadata deletion over a whole list with its waits set to zero, and checks that the
 * closing box counts the copies that could not be written.
 */
#include <chrono>
#include <filesystem>

#include "MetaPageTestSupport.h"

namespace MetaPageTest
{
namespace
{

using namespace std::chrono_literals;

class WholeListRun : public MetaPageFixture
{
  protected:
    WholeListRun()
    {
        PickSaveFolder(m_saveDir);
        m_page->SetMetaTagDeleteWaits({0ms, 0ms});
    }
};

TEST_F(WholeListRun, CopiesThatCannotBeWrittenAreCountedInItsBox)
{
    AddFiles({Fixture("exif.jpg"), Fixture("text.png"), Fixture("gps.jpg")});
    const struct {
        bool folderMissing; // else one target is taken by a folder
        int failed;
    } cases[] = {{true, 3}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failed);
        // Starts each case without the save folder. Left missing, it makes all three copies fail;
        // recreated with a folder named text_Clear.png, it blocks only the copy of text.png,
        // giving 1.
        std::filesystem::remove_all(m_saveDir);
        if (!c.folderMissing) {
            std::filesystem::create_directory(m_saveDir);
            std::filesystem::create_directory(m_saveDir + "/text_Clear.png");
        }
        m_messages.Clear();
        Click(Meta::kDeleteAllMetaTags);
        // The box is checked once the run has ended; a timeout stops the test before the next case
        // removes the folder.
        ASSERT_TRUE(WaitForRunEnd());
        ExpectOneMessage(
            QStringLiteral("메타태그 삭제 작업이 완료 되었습니다\n저장 실패: %1개").arg(c.failed),
            QStringLiteral("Ombrelic™"), Icon::Exclamation);
    }
}

} // namespace
} // namespace MetaPageTest
