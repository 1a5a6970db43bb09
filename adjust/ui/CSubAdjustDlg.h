#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "adjust/AdjustAutoRun.h"
#include "adjust/AdjustPageState.h"
#include "adjust/AdjustPreviewRenderer.h"
#include "adjust/AdjustSettings.h"
#include "adjust/LatestValueSlot.h"
#include "adjust/ui/AdjustAutoWorker.h"
#include "model/ImageListStore.h"
#include "pageframe/ImageListPage.h"
#include "pageframe/ImageListPanel.h"
#include "pageframe/KVX_PopupBase.h"
#include "res/ResourceIds.h"

class CPreViewWnd;
class QSlider;

namespace KVX::KVX_Control
{
class KVX_CheckBoxEx;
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
class CSubAdjustDlg : public KVX::KVX_Frame::KVX_PopupBase, public KVX::KVX_Frame::ImageListPage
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

    std::int32_t SelectedIndex() const override { return m_state.SelectedIndex(); }
    bool IsSliderMoved() const { return m_state.IsSliderMoved(); }
    CPreViewWnd* Preview() const;

    // The values the chains would read from the controls now.
    Ombrelic::AdjustControlValues ControlValues() const;

    // Command and notification handlers, run on the user-interface thread; the image list's
    // commands are those of every image page.
    void OnImageListItemChanged(int nItem) override;
    void OnSliderScroll(QSlider* slider);
    void OnCheckBoxToggled(KVX::KVX_Control::KVX_CheckBoxEx* box, int nState);
    void OnDefaults();
    void OnRotateCheck();
    void OnRotateLabel();
    void OnGenerate();
    void OnGenerateAll();

  protected:
    bool event(QEvent* event) override;

  private:
    void CreatePageControl(const KVX::KVX_Frame::TemplateControls& controls,
                           const Ombrelic::DialogControl& row) override;
    void EmptyCurrentImage() override;
    void ConnectControls();
    void SetupInitialStates();
    // Enables the controls as the page's rules say now.
    void ApplyState();
    // Carries out what the rules ask of the preview; the flip state is that of the event.
    void ApplyPreview(Ombrelic::AdjustPreviewAction action, bool bFlip);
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
    Ombrelic::AdjustBatchEnvironment m_environment;

    // The preview source (a preview-sized copy of the current record) and the settings waiting
    // to be rendered.
    Ombrelic::AdjustPreviewRenderer m_renderer;
    Ombrelic::LatestValueSlot<Ombrelic::AdjustSettings> m_previewSlot;

    // The batch switches as the whole-list rotate and flip check boxes last reported them; the
    // worker reads these, never the widgets.
    std::atomic<bool> m_bBatchRotate{false};
    std::atomic<bool> m_bBatchFlip{false};

    struct Controls;
    std::unique_ptr<Controls> m_controls;

    AdjustAutoWorker m_worker;
    // After the worker: the panel stops it before the progress window and the records go.
    KVX::KVX_Frame::ImageListPanel m_panel;
};
