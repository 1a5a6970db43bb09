/*
 * Sets up a shown page for each test in temporary folders and drives it through its numbered
 * controls. A command that opens a picker gets its answer queued first and is then clicked, so the
 * page runs its usual path without a real dialog.
 */
#include "AdjustPageTestSupport.h"

#include <chrono>
#include <filesystem>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QSlider>
#include <QTest>

#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "preview/CPreViewWnd.h"
#include "tests/adjust/AdjustTestSupport.h"

namespace AdjustPageTest
{

using namespace std::chrono_literals;

AdjustPageFixture::AdjustPageFixture()
    : m_home((m_temp.path() / "home").string()), m_saveDir((m_temp.path() / "out").string())
{
    // The home and save folders have to exist before the page is constructed and shown.
    m_scopedHome = OmbrelicTest::MakeDesktopHome(m_home);
    std::filesystem::create_directories(m_saveDir);
    CreatePage();
}

AdjustPageFixture::~AdjustPageFixture()
{
    // Ends the page while the decoder, the scripted dialogs and the temporary folders are still
    // there.
    m_page.reset();
}

void AdjustPageFixture::CreatePage()
{
    // Without this reset, the assignment below would construct the new page while the old one was
    // still alive.
    m_page.reset();
    m_page = std::make_unique<CSubAdjustDlg>(nullptr, m_decoder, m_cacheBytes);
    Ombrelic::AdjustBatchEnvironment environment;
    environment.initialWait = 0ms;
    environment.perImageWait = 0ms;
    environment.clock = OmbrelicTest::FixedClock();
    m_page->SetAdjustEnvironment(environment);
    m_page->resize(904, 518);
    m_page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
}

KVX::KVX_Control::KVX_ListCtrlEx* AdjustPageFixture::ImageList() const
{
    return Control<KVX::KVX_Control::KVX_ListCtrlEx>(1014);
}

QSlider* AdjustPageFixture::Slider(int id) const
{
    return Control<QSlider>(id);
}

KVX::KVX_Control::KVX_CheckBoxEx* AdjustPageFixture::CheckBox(int id) const
{
    return Control<KVX::KVX_Control::KVX_CheckBoxEx>(id);
}

QString AdjustPageFixture::StaticText(int id) const
{
    return Control<KVX::KVX_Control::KVX_FontStatic>(id)->text();
}

void AdjustPageFixture::Click(int id)
{
    auto* control = Control<QWidget>(id);
    ASSERT_NE(control, nullptr) << id;
    // Four pixels from the left at half height hits the box image of a check box.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
    // A skinned check box tells the page through a posted event.
    QCoreApplication::processEvents();
}

void AdjustPageFixture::AddFiles(const QStringList& paths)
{
    m_dialogs.Answer(paths);
    Click(1015);
}

void AdjustPageFixture::ClickRow(int row)
{
    OmbrelicTest::ClickListRow(ImageList(), row);
}

void AdjustPageFixture::PickSaveFolder(const std::string& folder)
{
    m_dialogs.Answer({QString::fromStdString(folder)});
    Click(1010);
}

void AdjustPageFixture::Settle()
{
    // The second pass picks up events that came out of handling the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QImage AdjustPageFixture::PreviewImage() const
{
    // One fixed pixel format lets tests compare two grabs directly.
    return m_page->Preview()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool AdjustPageFixture::WaitForRunEnd()
{
    // Generous: only a hang should ever reach it.
    return QTest::qWaitFor([this] { return !m_page->IsRunning(); }, 120000);
}

QString AdjustPageFixture::Fixture(const std::string& name)
{
    return QString::fromStdString(OmbrelicTest::Fixture(name));
}

} // namespace AdjustPageTest
