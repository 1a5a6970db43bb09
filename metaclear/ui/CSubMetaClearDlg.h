#pragma once

#include <cstdint>
#include <memory>

#include "metaclear/MetaTagDeleteRun.h"
#include "metaclear/ui/MetaDelWorker.h"
#include "model/ImageListStore.h"
#include "pageframe/ImageListPage.h"
#include "pageframe/ImageListPanel.h"
#include "pageframe/KVX_PopupBase.h"
#include "res/ResourceIds.h"

class CPreViewWnd;

// The metadata page ("메타태그 삭제"): the user adds JPEG and PNG files (picked or dropped on the
// image list), sees the current image's path, EXIF tags and preview, picks the folder that
// receives cleaned copies, and removes metadata from the current image or, on a worker with the
// progress window, from every listed image.
//
// Every control carries its template id as objectName ("1015"). While the whole-list run reads
// the list, the commands that add or delete images, change the save folder or start another run
// are disabled and ignored; destroying the page stops the run and waits for it.
class CSubMetaClearDlg : public KVX::KVX_Frame::KVX_PopupBase, public KVX::KVX_Frame::ImageListPage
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

    std::int32_t SelectedIndex() const override { return m_nSelectedIndex; }
    std::int32_t ProgressPos() const { return m_nProgressPos; }
    CPreViewWnd* Preview() const;

    // Command and notification handlers, run on the user-interface thread; the image list's
    // commands are those of every image page.
    void OnImageListItemChanged(int nItem) override;
    void OnDeleteMetaTag();
    void OnDeleteAllMetaTags();

  private:
    void CreatePageControl(const KVX::KVX_Frame::TemplateControls& controls,
                           const Ombrelic::DialogControl& row) override;
    void EmptyCurrentImage() override;
    void SetRunning(bool bRunning);

    std::int32_t m_nSelectedIndex = -1;
    std::int32_t m_nProgressPos = 0;
    Ombrelic::MetaTagDeleteWaits m_waits;
    struct Controls;
    std::unique_ptr<Controls> m_controls;

    MetaDelWorker m_worker;
    // After the worker: the panel stops it before the progress window and the records go.
    KVX::KVX_Frame::ImageListPanel m_panel;
};
