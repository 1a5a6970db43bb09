#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QColor>
#include <QString>
#include <QStringList>

#include "model/ImageListStore.h"
#include "model/SettingsDocument.h"
#include "pageframe/SaveFolderField.h"

class CMetaDelInfoDlg;
class QLineEdit;

namespace Ombrelic
{
struct DialogControl;
} // namespace Ombrelic

namespace KVX::KVX_Control
{
class KVX_ButtonEx;
class KVX_FontStatic;
class KVX_ListCtrlEx;
} // namespace KVX::KVX_Control

namespace KVX::KVX_Frame
{

class ImageListPage;
class KVX_PopupBase;
class PageImageList;
class PageWorker;
class TemplateControls;

// The half that the metadata and variant pages share: the image list group (add, list, delete
// selected, delete all, the current image's path), the save-folder group and the progress window
// of the page's whole-list run.
//
// The panel makes every control of the page's template, in the template's order, which is also
// their stacking and Tab order: its own rows itself, the page's rows through the page. While the
// page's worker runs, the panel's commands are disabled and refused. When the panel goes it stops
// the worker first, then deletes the progress window; the page declares the panel after its
// worker and after everything the worker reads.
class ImageListPanel
{
  public:
    // page is the widget the controls go on and side its image-page half (the same object);
    // worker is the page's whole-list run; settings holds the page's save folder. The progress
    // window has progressTitle as its caption, or the one of its template when that is empty.
    ImageListPanel(KVX_PopupBase* page, ImageListPage& side, PageWorker& worker,
                   Ombrelic::SettingsDocument settings, QString progressTitle = QString());
    ~ImageListPanel();
    ImageListPanel(const ImageListPanel&) = delete;
    ImageListPanel& operator=(const ImageListPanel&) = delete;

    // Gives the page its template font and makes the controls; the groups' captions lie on
    // groupBack. Then the records behind the list (files decoded by decoder, which must outlive
    // the page; cacheBytes bounds the decoded pictures kept) with the drop handling, and last the
    // progress window. Called once, before anything else of the panel.
    void CreateControls(const QColor& groupBack, Ombrelic::ImageDecoder& decoder,
                        std::uint64_t cacheBytes);

    const Ombrelic::ImageListStore& Images() const;
    int RowCount() const;
    const std::string& SavePath() const { return m_saveFolder.SavePath(); }
    const std::string& SettingsFolder() const { return m_saveFolder.SettingsFolder(); }
    CMetaDelInfoDlg* ProgressDialog() const { return m_progress.get(); }
    bool IsRunning() const;
    bool IsAwaitingCompletion() const;

    void AddImage();
    void DeleteSelectedImage();
    void DeleteAllImages();
    // Adds these files as picked ones.
    void AddFiles(const QStringList& paths);
    // The folder picker; refused while the run is active.
    void SetSavePath();
    // The run reads the list and the save folder: nothing may change them meanwhile.
    void SetRunning(bool bRunning);
    // Shows the current image's path under the list.
    void ShowPath(const Ombrelic::_IMAGELIST& record);

  private:
    void CreateControl(const TemplateControls& controls, const Ombrelic::DialogControl& row,
                       const QColor& groupBack);
    void ConnectCommands();

    KVX_PopupBase* m_page;
    ImageListPage& m_side;
    PageWorker& m_worker;
    SaveFolderField m_saveFolder;
    QString m_strProgressTitle;

    KVX::KVX_Control::KVX_ButtonEx* m_btnAddImage = nullptr;
    KVX::KVX_Control::KVX_ListCtrlEx* m_listImages = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDeleteSelected = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDeleteAll = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcPath = nullptr;
    QLineEdit* m_editSavePath = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnSetPath = nullptr;
    // The list's records and its add and delete handling; a child of the page.
    PageImageList* m_imageList = nullptr;
    // A child of the page, deleted first (after the worker stopped) when the panel goes.
    std::unique_ptr<CMetaDelInfoDlg> m_progress;
};

} // namespace KVX::KVX_Frame
