#pragma once

#include <chrono>
#include <string>

#include <QCoreApplication>
#include <QSlider>

#include "PageFixture.h"
#include "adjust/ui/CSubAdjustDlg.h"
#include "controls/KVX_CheckBoxEx.h"
#include "res/ControlIds.h"
#include "tests/adjust/AdjustTestSupport.h"

namespace AdjustPageTest
{

using OmbrelicTest::DialogScript;
using OmbrelicTest::FilesIn;
using OmbrelicTest::MessageRecorder;
using Panel = Ombrelic::ControlId::ImageListPanel;
using Adjust = Ombrelic::ControlId::AdjustPage;

// The dated folder of the tests' fixed clock (5 March 2024, 14:05:09 local time).
inline const std::string kDateFolder = "20240305";
inline const std::string kTimeStamp = "14시05분09초";

// The batch's pauses as given, and the tests' fixed clock.
inline Ombrelic::AdjustBatchEnvironment
TestEnvironment(std::chrono::milliseconds initialWait = std::chrono::milliseconds(0),
                std::chrono::milliseconds perImageWait = std::chrono::milliseconds(0))
{
    Ombrelic::AdjustBatchEnvironment environment;
    environment.initialWait = initialWait;
    environment.perImageWait = perImageWait;
    environment.clock = OmbrelicTest::FixedClock();
    return environment;
}

// The variant page as the tests make it: no waits in the batch and the tests' fixed clock.
struct AdjustPageSetup {
    using Page = CSubAdjustDlg;
    static void Prepare(Page& page) { page.SetAdjustEnvironment(TestEnvironment()); }
};

// A variant page in a home folder of its own, shown, with the boxes and pickers scripted, no
// waits in the batch and the tests' fixed clock.
class AdjustPageFixture : public OmbrelicTest::PageFixture<AdjustPageSetup>
{
  public:
    QSlider* Slider(int id) const { return Control<QSlider>(id); }
    KVX::KVX_Control::KVX_CheckBoxEx* CheckBox(int id) const
    {
        return Control<KVX::KVX_Control::KVX_CheckBoxEx>(id);
    }
    // Lets pending renders of the preview run.
    static void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The dated folder under the test's save folder.
    std::string DatedFolder() const { return m_saveDir + "/" + kDateFolder; }
};

// The same, its copies going under the test's save folder.
class AdjustPageSavingFixture : public AdjustPageFixture
{
  protected:
    AdjustPageSavingFixture() { PickSaveFolder(m_saveDir); }
};

} // namespace AdjustPageTest
