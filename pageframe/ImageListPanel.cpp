/*
 * Builds a page's controls from its dialog template and ties the image list, save folder and
 * progress window to the page's worker. CreateControls comes first: it makes the controls row by
 * row, then the object holding the records, then the connections. After that, button clicks run
 * the panel's commands, which mostly hand over to PageImageList, while selection and emptied
 * signals travel back to the page through m_side.
 */
#include "pageframe/ImageListPanel.h"

#include <utility>

#include <QLineEdit>
#include <QtGlobal>

#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "controls/LogicalFont.h"
#include "pageframe/AccessibleNames.h"
#include "pageframe/CMetaDelInfoDlg.h"
#include "pageframe/ImageListPage.h"
#include "pageframe/KVX_PopupBase.h"
#include "pageframe/LocalPath.h"
#include "pageframe/PageControlLooks.h"
#include "pageframe/PageImageList.h"
#include "pageframe/PageWorker.h"
#include "pageframe/TemplateControls.h"
#include "res/ControlIds.h"
#include "res/DialogTemplate.h"

namespace KVX::KVX_Frame
{

namespace
{
namespace Id = Ombrelic::ControlId;
namespace Looks = Ombrelic::PageControlLooks;
} // namespace

ImageListPanel::ImageListPanel(KVX_PopupBase* page, ImageListPage& side, PageWorker& worker,
                               Ombrelic::SettingsDocument settings, QString progressTitle)
    : m_page(page), m_side(side), m_worker(worker), m_saveFolder(std::move(settings)),
      m_strProgressTitle(std::move(progressTitle))
{
    // From here the page's forwarding calls reach this panel, but those that go through
    // m_imageList must wait until CreateControls has made it.
    m_side.m_panel = this;
}

ImageListPanel::~ImageListPanel()
{
    // The worker reads the records and drives the progress window: it goes first. The records,
    // the list and the other controls go with the page's widget.
    m_worker.Stop();
    // The window is also a child of the page, so it has to be deleted here while the page's widget
    // still exists; Qt then takes it off the page's child list and it is not deleted twice.
    m_progress.reset();
    m_side.m_panel = nullptr;
}

void ImageListPanel::CreateControls(const QColor& groupBack, Ombrelic::ImageDecoder& decoder,
                                    std::uint64_t cacheBytes)
{
    // The controls of the page's 8-point template ("MS Shell Dlg"), each group box under the
    // controls it frames.
    m_page->setFont(KVX::KVX_Draw::MakeLogicalFont(QStringLiteral("MS Shell Dlg"), -11));
    const TemplateControls controls(m_page, m_page->TemplateId());
    for (const Ombrelic::DialogControl& row : controls.Rows())
        CreateControl(controls, row, groupBack);
    // These seven pointers are used later without a null test, the list already by the
    // PageImageList constructor below, so a template lacking one of their rows ends the program
    // here.
    if (m_btnAddImage == nullptr || m_listImages == nullptr || m_btnDeleteSelected == nullptr ||
        m_btnDeleteAll == nullptr || m_stcPath == nullptr || m_editSavePath == nullptr ||
        m_btnSetPath == nullptr)
        qFatal("Template %d lacks a row of the image list panel", m_page->TemplateId());

    // Files dropped from a file manager onto the image list are added like picked ones.
    m_imageList = new PageImageList(m_page, m_listImages, decoder, cacheBytes);
    // Needs m_imageList as well as the buttons, because it connects to the signals of both.
    ConnectCommands();
    NameControls(m_page, {{Id::kSavePathLabel, Id::kSavePath}}, {{Id::kImageList, "이미지리스트"}});
    m_progress = std::make_unique<CMetaDelInfoDlg>(m_page);
    if (!m_strProgressTitle.isEmpty())
        m_progress->setWindowTitle(m_strProgressTitle);
}

void ImageListPanel::CreateControl(const TemplateControls& controls,
                                   const Ombrelic::DialogControl& row, const QColor& groupBack)
{
    switch (row.id) {
    case Id::kImagesGroup:
    case Id::kSettingsGroup:
        controls.Group(row.id, groupBack);
        break;
    case Id::kAddImage:
        m_btnAddImage = controls.Button(row);
        break;
    case Id::kImageList:
        m_listImages = new KVX::KVX_Control::KVX_ListCtrlEx(m_page);
        controls.Place(m_listImages, row.id);
        Looks::SetupImageListColumns(m_listImages);
        break;
    case Id::kDeleteSelected:
        m_btnDeleteSelected = controls.Button(row);
        break;
    case Id::kDeleteAll:
        m_btnDeleteAll = controls.Button(row);
        break;
    case Id::kPathLabel:
    case Id::kSavePathLabel:
        controls.Label(row.id, Looks::kLabelText);
        break;
    case Id::kPath:
        m_stcPath = controls.Label(row.id, Looks::kValueText);
        break;
    case Id::kSavePath:
        m_editSavePath = new QLineEdit(m_page);
        controls.Place(m_editSavePath, row.id);
        m_saveFolder.Show(m_editSavePath);
        break;
    case Id::kSetSavePath:
        m_btnSetPath = controls.Button(row);
        break;
    default:
        // A row id not handled above belongs to the page, which makes its control at this point of
        // the loop so that the template's order is kept.
        m_side.CreatePageControl(controls, row);
        break;
    }
}

void ImageListPanel::ConnectCommands()
{
    using KVX::KVX_Control::KVX_ButtonEx;
    // Binds a button to a member command and drops the checked flag that clicked carries. The page
    // is the context object, so the connections end with it.
    const auto onClick = [this](KVX_ButtonEx* button, void (ImageListPanel::*command)()) {
        QObject::connect(button, &QAbstractButton::clicked, m_page,
                         [this, command] { (this->*command)(); });
    };
    onClick(m_btnAddImage, &ImageListPanel::AddImage);
    onClick(m_btnDeleteSelected, &ImageListPanel::DeleteSelectedImage);
    onClick(m_btnDeleteAll, &ImageListPanel::DeleteAllImages);
    onClick(m_btnSetPath, &ImageListPanel::SetSavePath);
    QObject::connect(m_imageList, &PageImageList::ItemChanged, m_page,
                     [this](int nItem) { m_side.OnImageListItemChanged(nItem); });
    QObject::connect(m_imageList, &PageImageList::Emptied, m_page,
                     [this] { m_side.EmptyCurrentImage(); });
}

const Ombrelic::ImageListStore& ImageListPanel::Images() const
{
    return m_imageList->Images();
}

// Counts rows of the list control, not records. During an add the records come first: if the
// second of three files fails on an empty list, Images() already holds two records while its
// message is open, but this returns 1.
int ImageListPanel::RowCount() const
{
    return m_listImages->GetItemCount();
}

bool ImageListPanel::IsRunning() const
{
    return m_worker.IsRunning();
}

bool ImageListPanel::IsAwaitingCompletion() const
{
    return m_worker.IsAwaitingCompletion();
}

void ImageListPanel::AddImage()
{
    m_imageList->AddPicked();
}

// The page supplies the index. With -1, or 2 when only two rows are left, PageImageList shows its
// message and deletes nothing.
void ImageListPanel::DeleteSelectedImage()
{
    m_imageList->DeleteSelected(m_side.SelectedIndex());
}

// Takes the path of dropped files, so no picker opens. Files that arrive while an earlier add is
// still showing a message are queued and added after it.
void ImageListPanel::AddFiles(const QStringList& paths)
{
    m_imageList->AddDropped(paths);
}

void ImageListPanel::DeleteAllImages()
{
    m_imageList->DeleteAll();
}

void ImageListPanel::SetSavePath()
{
    // Asks the worker itself, since the page can call this command without the button; the add and
    // delete commands rely on the list's lock instead.
    if (IsRunning())
        return;
    m_saveFolder.Pick(m_page);
}

// Only switches the controls and neither starts nor stops the worker, so each call with true needs
// a later one with false. The lock on the list is needed besides the disabled buttons because
// drops and AddFiles do not pass through a button.
void ImageListPanel::SetRunning(bool bRunning)
{
    for (KVX::KVX_Control::KVX_ButtonEx* button :
         {m_btnAddImage, m_btnDeleteSelected, m_btnDeleteAll, m_btnSetPath})
        button->setEnabled(!bRunning);
    m_imageList->SetLocked(bRunning);
}

void ImageListPanel::ShowPath(const Ombrelic::_IMAGELIST& record)
{
    // The record holds the path in the file system's encoding, hence the conversion before it is
    // shown.
    m_stcPath->SetText(FromLocalPath(record.strFilePath));
}

} // namespace KVX::KVX_Frame
