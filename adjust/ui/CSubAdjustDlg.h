#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include <QStringList>

#include "adjust/AdjustAutoRun.h"
#include "adjust/AdjustPageState.h"
#include "adjust/AdjustPreviewRenderer.h"
#include "adjust/AdjustSettings.h"
#include "adjust/LatestValueSlot.h"
#include "adjust/ui/AdjustAutoWorker.h"
#include "pageframe/KVX_PopupBase.h"
#include "pageframe/PageImageList.h"
#include "pageframe/SaveFolderField.h"
#include "res/ResourceIds.h"

class CMetaDelInfoDlg;
class CPreViewWnd;
class QCheckBox;
class QLineEdit;
class QSlider;

namespace KVX::KVX_Control
{
class CCJFlatComboBox;
class CXPGroupBox;
class KVX_ButtonEx;
class KVX_CheckBoxEx;
class KVX_FontStatic;
class KVX_ListCtrlEx;
} // namespace KVX::KVX_Control

// The variant page ("이미지 변경"): the user adds JPEG and PNG files (picked or dropped on the
// image list), picks one as the current image, sets flip, rotation, edge crop, gamma, brightness
// and contrast while the preview follows, and writes altered copies of the current image (by hand
// or 1 to 5 random variants) or random variants of every listed image (on a worker with the
// progress window) into a dated folder under the page's save folder.
//
// Every control carries its template id as objectName ("1038"). While the batch runs, the
// commands that add or delete images, change the save folder or start another batch are disabled
// and ignored; destroying the page stops the batch and waits for it.
class CSubAdjustDlg : public KVX::KVX_Frame::KVX_PopupBase
{
    Q_OBJECT

  public:
    static constexpr int kTemplateId = Ombrelic::ResourceId::kAdjustPageTemplate;

    // Files are decoded by `decoder`, which must outlive the page; cacheBytes bounds the decoded
    // pictures the page's list keeps.
    CSubAdjustDlg(QWidget* parent, Ombrelic::ImageDecoder& decoder,
                  std::uint64_t cacheBytes = Ombrelic::PictureCache::kDefaultBytes);
    ~CSubAdjustDlg() override;

    // The pauses of the batch (1000 ms, then 300 ms an image) and the clock of dated folders,
    // names and seeds of every generate command; tests shorten and fix them.
    void SetAdjustEnvironment(const Ombrelic::AdjustBatchEnvironment& environment)
    {
        m_environment = environment;
    }

    std::int32_t SelectedIndex() const { return m_state.SelectedIndex(); }
    bool IsSliderMoved() const { return m_state.IsSliderMoved(); }
    const std::string& SavePath() const { return m_saveFolder.SavePath(); }
    const std::string& SettingsFolder() const { return m_saveFolder.SettingsFolder(); }
    const Ombrelic::ImageListStore& Images() const { return m_imageList->Images(); }
    CMetaDelInfoDlg* ProgressDialog() const { return m_pProgressDlg; }
    CPreViewWnd* Preview() const { return m_preview; }
    // Whether a batch is active, and whether it waits for its completion box.
    bool IsRunning() const { return m_worker.IsRunning(); }
    bool IsAwaitingCompletion() const { return m_worker.IsAwaitingCompletion(); }

    // The values the chains would read from the controls now.
    Ombrelic::AdjustControlValues ControlValues() const;

    // Command and notification handlers, run on the user-interface thread.
    void OnAddImage();
    void OnImageListItemChanged(int nItem);
    void OnSliderScroll(QSlider* slider);
    void OnCheckBoxToggled(KVX::KVX_Control::KVX_CheckBoxEx* box, int nState);
    void OnDefaults();
    void OnRotateCheck();
    void OnRotateLabel();
    void OnGenerate();
    void OnGenerateAll();
    void OnDeleteSelectedImage();
    void OnDeleteAllImages();
    void OnSetSavePath();
    void OnFilesDropped(const QStringList& paths);

  protected:
    bool event(QEvent* event) override;

  private:
    void CreateControls(Ombrelic::ImageDecoder& decoder, std::uint64_t cacheBytes);
    void SetupInitialStates();
    // Enables the controls as the page's rules say now.
    void ApplyState();
    // Carries out what the rules ask of the preview; the flip state is that of the event.
    void ApplyPreview(Ombrelic::AdjustPreviewAction action, bool bFlip);
    void EmptyCurrentImage();
    void SetRunning(bool bRunning);
    // Makes the preview copy of the current record and shows it unaltered.
    enum class PlainShown { Shown, NotDecoded, NotTaken };
    PlainShown ShowCurrentPlain();
    // Shows a rendered preview; nothing (a chain that gave no bitmap) empties the box.
    void ShowPreview(const Ombrelic::FreeImageBitmap& bitmap);
    // Renders the preview with the controls' values. Only the latest values of the notifications
    // that came in while a render was pending are rendered.
    void RequestPreview();
    void GenerateManual(const Ombrelic::_IMAGELIST& record);
    void GenerateAuto(const Ombrelic::_IMAGELIST& record);

    Ombrelic::AdjustPageState m_state;
    KVX::KVX_Frame::SaveFolderField m_saveFolder{Ombrelic::SettingsDocument::Adjust()};
    Ombrelic::AdjustBatchEnvironment m_environment;

    // The preview source (a preview-sized copy of the current record) and the settings waiting
    // to be rendered.
    Ombrelic::AdjustPreviewRenderer m_renderer;
    Ombrelic::LatestValueSlot<Ombrelic::AdjustSettings> m_previewSlot;

    // The batch switches as the whole-list rotate and flip check boxes last reported them; the
    // worker reads these, never the widgets.
    std::atomic<bool> m_bBatchRotate{false};
    std::atomic<bool> m_bBatchFlip{false};

    KVX::KVX_Control::CXPGroupBox* m_grpImages = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcBatchNote = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnAddImage = nullptr;
    KVX::KVX_Control::KVX_ListCtrlEx* m_listImages = nullptr;
    KVX::KVX_Control::KVX_CheckBoxEx* m_chkBatchRotate = nullptr;
    KVX::KVX_Control::KVX_CheckBoxEx* m_chkBatchFlip = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDeleteSelected = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDeleteAll = nullptr;
    KVX::KVX_Control::CCJFlatComboBox* m_cmbBatchCount = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnGenerateAll = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcPathLabel = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcPath = nullptr;
    KVX::KVX_Control::CXPGroupBox* m_grpSettings = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcSavePathLabel = nullptr;
    QLineEdit* m_editSavePath = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnSetPath = nullptr;
    KVX::KVX_Control::CXPGroupBox* m_grpAdjust = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcGammaLabel = nullptr;
    QSlider* m_sldGamma = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcGamma = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcBrightnessLabel = nullptr;
    QSlider* m_sldBrightness = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcBrightness = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcContrastLabel = nullptr;
    QSlider* m_sldContrast = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcContrast = nullptr;
    QCheckBox* m_chkRotate = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcRotateLabel = nullptr;
    QSlider* m_sldAngle = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcAngle = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDefaults = nullptr;
    KVX::KVX_Control::KVX_CheckBoxEx* m_chkAuto = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcCountLabel = nullptr;
    KVX::KVX_Control::CCJFlatComboBox* m_cmbAutoCount = nullptr;
    KVX::KVX_Control::KVX_CheckBoxEx* m_chkFlip = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcCropLabel = nullptr;
    KVX::KVX_Control::CCJFlatComboBox* m_cmbCrop = nullptr;
    CPreViewWnd* m_preview = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcAutoNote = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnGenerate = nullptr;
    // The image list with its records and the add and delete handling.
    KVX::KVX_Frame::PageImageList* m_imageList = nullptr;

    CMetaDelInfoDlg* m_pProgressDlg = nullptr; // owned; deleted first when the page goes
    AdjustAutoWorker m_worker;
};
