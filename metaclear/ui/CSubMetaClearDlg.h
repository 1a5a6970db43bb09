#pragma once

#include <cstdint>
#include <string>

#include <QStringList>

#include "metaclear/MetaTagDeleteRun.h"
#include "metaclear/ui/MetaDelWorker.h"
#include "model/ImageListStore.h"
#include "pageframe/KVX_PopupBase.h"
#include "pageframe/PageImageList.h"
#include "pageframe/SaveFolderField.h"
#include "res/ResourceIds.h"

class CMetaDelInfoDlg;
class CPreViewWnd;
class QLineEdit;

namespace KVX::KVX_Control
{
class CXPGroupBox;
class KVX_ButtonEx;
class KVX_FontStatic;
class KVX_ListCtrlEx;
} // namespace KVX::KVX_Control

// The metadata page ("메타태그 삭제"): the user adds JPEG and PNG files (picked or dropped on the
// image list), sees the current image's path, EXIF tags and preview, picks the folder that
// receives cleaned copies, and removes metadata from the current image or, on a worker with the
// progress window, from every listed image.
//
// Every control carries its template id as objectName ("1015"). While the whole-list run reads
// the list, the commands that add or delete images, change the save folder or start another run
// are disabled and ignored; destroying the page stops the run and waits for it.
class CSubMetaClearDlg : public KVX::KVX_Frame::KVX_PopupBase
{
    Q_OBJECT

  public:
    static constexpr int kTemplateId = Ombrelic::ResourceId::kMetaClearPageTemplate;

    // Files are decoded by `decoder`, which must outlive the page; cacheBytes bounds the decoded
    // pictures the page's list keeps.
    CSubMetaClearDlg(QWidget* parent, Ombrelic::ImageDecoder& decoder,
                     std::uint64_t cacheBytes = Ombrelic::PictureCache::kDefaultBytes);
    ~CSubMetaClearDlg() override;

    // The pauses of the whole-list run (1000 ms, then 300 ms a row); tests shorten them.
    void SetMetaTagDeleteWaits(const Ombrelic::MetaTagDeleteWaits& waits) { m_waits = waits; }

    std::int32_t SelectedIndex() const { return m_nSelectedIndex; }
    const std::string& SavePath() const { return m_saveFolder.SavePath(); }
    const std::string& SettingsFolder() const { return m_saveFolder.SettingsFolder(); }
    std::int32_t ProgressPos() const { return m_nProgressPos; }
    const Ombrelic::ImageListStore& Images() const { return m_imageList->Images(); }
    CMetaDelInfoDlg* ProgressDialog() const { return m_pProgressDlg; }
    CPreViewWnd* Preview() const { return m_preview; }
    // Whether a whole-list run is active, and whether it waits for its completion box.
    bool IsRunning() const { return m_worker.IsRunning(); }
    bool IsAwaitingCompletion() const { return m_worker.IsAwaitingCompletion(); }

    // Command and notification handlers, run on the user-interface thread.
    void OnAddImage();
    void OnImageListItemChanged(int nItem);
    void OnSetSavePath();
    void OnDeleteSelectedImage();
    void OnDeleteAllImages();
    void OnDeleteMetaTag();
    void OnDeleteAllMetaTags();
    void OnFilesDropped(const QStringList& paths);

  private:
    void CreateControls(Ombrelic::ImageDecoder& decoder, std::uint64_t cacheBytes);
    void EmptyCurrentImage();
    void SetRunning(bool bRunning);

    std::int32_t m_nSelectedIndex = -1;
    KVX::KVX_Frame::SaveFolderField m_saveFolder{Ombrelic::SettingsDocument::MetaClear()};
    std::int32_t m_nProgressPos = 0;
    Ombrelic::MetaTagDeleteWaits m_waits;

    KVX::KVX_Control::CXPGroupBox* m_grpImages = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnAddImage = nullptr;
    KVX::KVX_Control::KVX_ListCtrlEx* m_listImages = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDeleteSelected = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDeleteAll = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDeleteAllMetaTags = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcPathLabel = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcPath = nullptr;
    KVX::KVX_Control::CXPGroupBox* m_grpSettings = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcSavePathLabel = nullptr;
    QLineEdit* m_editSavePath = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnSetPath = nullptr;
    KVX::KVX_Control::CXPGroupBox* m_grpTags = nullptr;
    KVX::KVX_Control::KVX_ListCtrlEx* m_listTags = nullptr;
    KVX::KVX_Control::CXPGroupBox* m_grpPreview = nullptr;
    CPreViewWnd* m_preview = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDeleteMetaTag = nullptr;
    // The image list with its records and the add and delete handling.
    KVX::KVX_Frame::PageImageList* m_imageList = nullptr;

    CMetaDelInfoDlg* m_pProgressDlg = nullptr; // owned; deleted first when the page goes
    MetaDelWorker m_worker;
};
