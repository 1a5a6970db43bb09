#pragma once

#include <cstdint>
#include <string>

#include <QImage>

#include "pageframe/KVX_PopupBase.h"
#include "imagedown/DownloadFileName.h"
#include "imagedown/ImageDown.h"
#include "imagedown/ImageSearchRun.h"
#include "imagedown/ImageSearchState.h"
#include "imagedown/PreviewDecoder.h"
#include "imagedown/ui/ImageSearchThread.h"
#include "model/ImageDecoder.h"
#include "model/KVX_SyncArray.h"
#include "platform/DeploymentSettings.h"
#include "res/ResourceIds.h"

class CThumbImg_InfoDlg;
class QLineEdit;
class QListWidget;

namespace KVX::KVX_Control
{
class CXPGroupBox;
class KVX_ButtonEx;
class KVX_FontStatic;
class KVX_Skin_Button;
} // namespace KVX::KVX_Control

// The search page ("이미지 수집"): the user types a keyword, starts a search with 검색 or Enter,
// sees the hits of one result page as 140 x 140 tiles filled in by a worker with the progress
// window, steps through at most five pages, picks a tile to see its size details and downloads
// its web-size or full-size picture into the Pictures folder.
//
// Every control carries its id as objectName ("1033"). The request runs on the page's thread and
// is bounded by the deployment's time-out; the worker (ImageSearchThread) decodes the previews
// with the given decoder and hands records and tiles to the page's thread, which alone owns the
// list and the records. While it runs, the search and paging commands do nothing. Destroying the
// page stops the worker and waits for it.
class CSubImageDownDlg : public KVX::KVX_Frame::KVX_PopupBase
{
    Q_OBJECT

  public:
    static constexpr int kTemplateId = Ombrelic::ResourceId::kImageDownPageTemplate;
    static constexpr int kPreviousPageId = 5001;
    static constexpr int kNextPageId = 5002;

    // The decoder must outlive the page.
    CSubImageDownDlg(QWidget* parent, Ombrelic::ImageDecoder& decoder,
                     const Ombrelic::DeploymentSettings& settings);
    ~CSubImageDownDlg() override;

    // The pauses and fetches of a run (300 ms, 300 ms, 1 ms a hit, six fetches at a time);
    // tests shorten the pauses.
    void SetSearchOptions(const Ombrelic::ImageSearchOptions& options)
    {
        m_searchOptions = options;
    }

    const Ombrelic::ImageSearchState& SearchState() const { return m_state; }
    const KVX::KVX_Util::KVX_SyncArray<Ombrelic::_IMAGEDOWN>& Records() const
    {
        return m_arrImageDown;
    }
    std::int32_t SelectedIndex() const { return m_nSelectedIndex; }
    bool IsRunning() const { return m_worker.IsRunning(); }
    CThumbImg_InfoDlg* ProgressDialog() const { return m_pProgressDlg; }
    QListWidget* ResultList() const { return m_listResults; }

    // Command and notification handlers, run on the user-interface thread.
    void OnSearch();
    void OnPreviousPage();
    void OnNextPage();
    void OnResultItemChanged(int nItem);
    void OnDownloadWebImage();
    void OnDownloadFullImage();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void CreatePageButtons();
    // Runs the exchange of a step that asks for a request and, when it succeeds, the worker.
    void RequestPage(const Ombrelic::SearchStep& step);
    void StartSearchThread(std::string answer);
    void SetSearchCommandsEnabled(bool bEnabled);
    // The worker's calls.
    void OnAnswerUnreadable();
    void ClearResults();
    void AddResult(std::int32_t k, const Ombrelic::_IMAGEDOWN& record, const QImage& tile);
    void FinishResults();
    void Download(Ombrelic::DownloadKind kind);

    Ombrelic::ImageDecoder& m_decoder;
    Ombrelic::DeploymentSettings m_settings;
    Ombrelic::ImageSearchOptions m_searchOptions;

    // m_strKeyword, m_nPage, m_nTotal, m_nDirection and the rules that change them.
    Ombrelic::ImageSearchState m_state;
    // The hits of the page on show, record k behind tile k; only this thread touches it.
    KVX::KVX_Util::KVX_SyncArray<Ombrelic::_IMAGEDOWN> m_arrImageDown;
    std::int32_t m_nSelectedIndex = -1;
    bool m_bClearing = false; // the list is being emptied: its selection changes are not picks

    KVX::KVX_Control::CXPGroupBox* m_grpSearch = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcKeywordLabel = nullptr;
    QLineEdit* m_editKeyword = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnSearch = nullptr;
    QListWidget* m_listResults = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcPage = nullptr;
    KVX::KVX_Control::CXPGroupBox* m_grpDownload = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcWebNote = nullptr;
    KVX::KVX_Control::CXPGroupBox* m_grpDetails = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcWidthLabel = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcWidth = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcHeightLabel = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcHeight = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcSizeLabel = nullptr;
    KVX::KVX_Control::KVX_FontStatic* m_stcSize = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDownloadWeb = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* m_btnDownloadFull = nullptr;
    KVX::KVX_Control::KVX_Skin_Button* m_btnPreviousPage = nullptr;
    KVX::KVX_Control::KVX_Skin_Button* m_btnNextPage = nullptr;

    CThumbImg_InfoDlg* m_pProgressDlg = nullptr; // owned; deleted after the worker has ended
    ImageSearchThread m_worker;
};
