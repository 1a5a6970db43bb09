#pragma once

// The two image pages side by side for the tests of the half they share: what differs between
// them (titles, texts, settings document, how the whole-list run starts and what it writes).
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "BitmapCompare.h"
#include "controls/CCJFlatComboBox.h"
#include "model/LoadImageFile.h"
#include "tests/adjust/ui/AdjustPageTestSupport.h"
#include "tests/metaclear/ui/MetaPageTestSupport.h"

namespace PageTest
{

using Panel = Ombrelic::ControlId::ImageListPanel;

// One whole-list run: the listed files, the copies each image gets where the page asks, the
// names the run writes and where the bar stands at the end.
struct RunCase {
    QStringList files;
    int copies;
    std::vector<std::string> written;
    int bar;
};

// The names of the files in a folder (none when it does not exist), each a whole image.
inline std::vector<std::string> WholeImagesIn(const std::string& folder)
{
    if (!std::filesystem::exists(folder))
        return {};
    const std::vector<std::string> names = OmbrelicTest::FilesIn(folder);
    for (const std::string& name : names)
        EXPECT_TRUE(Ombrelic::LoadImageFile(folder + "/" + name)) << name;
    return names;
}

struct MetaClearPageCase {
    using Fixture = MetaPageTest::MetaPageFixture;
    static constexpr const char* kName = "MetaClearPage";

    static constexpr int kRunAll = Ombrelic::ControlId::kDeleteAllMetaTags;
    static constexpr int kCurrentImageCommand = Ombrelic::ControlId::kDeleteMetaTag;
    static constexpr const char* kProgressTitle = "메타정보삭제 진행";
    static constexpr const char* kRunDone = "메타태그 삭제 작업이 완료 되었습니다";
    static constexpr const char* kRunDoneTitle = "Ombrelic™";
    static constexpr const char* kNothingToRun = "메타태그를 삭제할 이미지가 없습니다";
    static constexpr const char* kNothingToRunTitle = "Ombrelic";
    static constexpr const char* kDocument = "env.xml";
    static constexpr const char* kElement = "savepath";
    static constexpr const char* kOtherElement = "saveadjustpath";
    static constexpr const char* kEmptyShot = "meta_page_empty.png";
    static constexpr const char* kFilledShot = "meta_page_filled.png";
    // A white place of this page besides those both pages share.
    static QPoint WhitePlace() { return {700, 470}; }
    static QColor CaptionBack() { return {248, 250, 252}; }

    static void SetRowWait(Fixture& t, std::chrono::milliseconds wait)
    {
        t.m_page->SetMetaTagDeleteWaits({std::chrono::milliseconds(0), wait});
    }
    // One cleaned copy of each image with metadata, whatever `copies` says.
    static void StartRun(Fixture& t, int /*copies*/) { t.Click(kRunAll); }
    static void InvokeRunAll(Fixture& t) { t.m_page->OnDeleteAllMetaTags(); }
    // The copies of the run, each checked to be a whole image without metadata.
    static std::vector<std::string> Written(const Fixture& t)
    {
        const std::vector<std::string> names = WholeImagesIn(t.m_saveDir);
        for (const std::string& name : names) {
            const auto copy = Ombrelic::LoadImageFile(t.m_saveDir + "/" + name);
            if (copy) {
                EXPECT_EQ(OmbrelicTest::TagCountInAllModels(copy.get()), 0u) << name;
            }
        }
        return names;
    }
    static std::string OutputFolder(const Fixture& t) { return t.m_saveDir; }
    static void ClearWritten(const Fixture& t)
    {
        for (const std::string& name : OmbrelicTest::FilesIn(t.m_saveDir))
            std::filesystem::remove_all(t.m_saveDir + "/" + name);
    }
    // Rows without metadata count but do not move the bar; runs follow one another on a page.
    static std::vector<RunCase> RunCases()
    {
        return {{{Fixture::Fixture("exif.jpg"), Fixture::Fixture("plain.png"),
                  Fixture::Fixture("text.png")},
                 1,
                 {"exif_Clear.jpg", "text_Clear.png"},
                 3},
                {{Fixture::Fixture("gps.jpg")}, 1, {"gps_Clear.jpg"}, 1},
                {{Fixture::Fixture("plain.png"), Fixture::Fixture("plain.jpg")}, 1, {}, 0}};
    }
    // A run of three rows, two of which have metadata.
    static RunCase ShortRun()
    {
        return {{Fixture::Fixture("exif.jpg"), Fixture::Fixture("plain.png"),
                 Fixture::Fixture("text.png")},
                1,
                {"exif_Clear.jpg", "text_Clear.png"},
                3};
    }
    // The page empty, then with listed files and a selected row.
    static void FillForPicture(Fixture& t)
    {
        t.AddFiles({t.Fixture("plain.png"), t.Fixture("exif.jpg"), t.Fixture("gps.jpg")});
        t.ClickRow(1);
    }
};

struct AdjustPageCase {
    using Fixture = AdjustPageTest::AdjustPageFixture;
    static constexpr const char* kName = "AdjustPage";

    static constexpr int kRunAll = Ombrelic::ControlId::kGenerateAll;
    static constexpr int kCurrentImageCommand = Ombrelic::ControlId::kGenerate;
    static constexpr const char* kProgressTitle = "전체이미지 변경생성";
    static constexpr const char* kRunDone = "전체이미지에 대한 변경생성 작업이 완료 되었습니다";
    static constexpr const char* kRunDoneTitle = "Vistolan™";
    static constexpr const char* kNothingToRun = "변경생성할 이미지가 없습니다";
    static constexpr const char* kNothingToRunTitle = "Vistolan";
    static constexpr const char* kDocument = "env_adjust.xml";
    static constexpr const char* kElement = "saveadjustpath";
    static constexpr const char* kOtherElement = "savepath";
    static constexpr const char* kEmptyShot = "adjust_page_empty.png";
    static constexpr const char* kFilledShot = "adjust_page_adjusted.png";
    static QPoint WhitePlace() { return {560, 400}; }
    static QColor CaptionBack() { return {255, 255, 255}; }

    static void SetRowWait(Fixture& t, std::chrono::milliseconds wait)
    {
        t.m_page->SetAdjustEnvironment(
            AdjustPageTest::TestEnvironment(std::chrono::milliseconds(0), wait));
    }
    // Random variants of every image, `copies` of each (1 to 5).
    static void StartRun(Fixture& t, int copies)
    {
        t.Control<KVX::KVX_Control::CCJFlatComboBox>(Ombrelic::ControlId::kBatchCount)
            ->setCurrentIndex(copies - 1);
        t.Click(kRunAll);
    }
    static void InvokeRunAll(Fixture& t) { t.m_page->OnGenerateAll(); }
    // The variants of the run, in the dated folder.
    static std::vector<std::string> Written(const Fixture& t)
    {
        return WholeImagesIn(t.DatedFolder());
    }
    static std::string OutputFolder(const Fixture& t) { return t.DatedFolder(); }
    static void ClearWritten(const Fixture& t) { std::filesystem::remove_all(t.DatedFolder()); }
    static std::vector<RunCase> RunCases()
    {
        return {{{Fixture::Fixture("plain.png"), Fixture::Fixture("exif.jpg"),
                  Fixture::Fixture("text.png")},
                 2,
                 {"exif_Adjust_Auto1.jpg", "exif_Adjust_Auto2.jpg", "plain_Adjust_Auto1.png",
                  "plain_Adjust_Auto2.png", "text_Adjust_Auto1.png", "text_Adjust_Auto2.png"},
                 3}};
    }
    static RunCase ShortRun()
    {
        return {{Fixture::Fixture("plain.png"), Fixture::Fixture("text.png")},
                1,
                {"plain_Adjust_Auto1.png", "text_Adjust_Auto1.png"},
                2};
    }
    // The page with a current image and moved sliders.
    static void FillForPicture(Fixture& t)
    {
        using Adjust = Ombrelic::ControlId::AdjustPage;
        t.AddFiles({t.Fixture("exif.jpg"), t.Fixture("plain.png"), t.Fixture("text.png")});
        t.ClickRow(1);
        t.Click(Adjust::kRotateLabel);
        t.Slider(Adjust::kAngle)->setValue(5);
        t.Slider(Adjust::kGamma)->setValue(60);
        t.Slider(Adjust::kBrightness)->setValue(140);
        t.Slider(Adjust::kContrast)->setValue(130);
        t.Click(Adjust::kFlip);
        t.Settle();
    }
};

// Names the typed cases after their page.
struct PageName {
    template <typename T> static std::string GetName(int) { return T::kName; }
};

using BothPages = ::testing::Types<MetaClearPageCase, AdjustPageCase>;

} // namespace PageTest
