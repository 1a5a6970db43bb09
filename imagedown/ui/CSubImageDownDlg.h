#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

#include "imagedown/DownloadFileName.h"
#include "imagedown/ImageDown.h"
#include "imagedown/ImageSearchRun.h"
#include "imagedown/ImageSearchState.h"
#include "imagedown/PreviewDecoder.h"
#include "imagedown/ui/DownloadThread.h"
#include "imagedown/ui/ImageSearchThread.h"
#include "model/ImageDecoder.h"
#include "model/KVX_SyncArray.h"
#include "pageframe/KVX_PopupBase.h"
#include "platform/DeploymentSettings.h"
#include "res/ResourceIds.h"

class CThumbImg_InfoDlg;
class QListWidget;

// The search page ("이미지 수집"): the user types a keyword, starts a search with 검색 or Enter,
// sees the hits of one result page as 140 x 140 tiles filled in by a worker with the progress
// window, steps through at most five pages, picks a tile to see its size details and downloads
// its web-size or full-size picture into the Pictures folder.
//
// Every control carries its id (Ombrelic::ControlId::ImageDownPage) as objectName ("1033"). The
// network never holds up the window: the worker (ImageSearchThread) makes the request, then decodes
// the previews with the given decoder and hands records and tiles to the page's thread, which alone
// owns the list, the records and the search state; a download runs on a worker of its own
// (DownloadThread). While either waits for the network the progress window shows that the page is
// busy. While a search runs, the search and paging commands do nothing; while a download runs, or a
// request, the download commands do nothing too (their buttons are disabled meanwhile), and a
// search waits for the download. Destroying the page stops both workers (an exchange under way is
// cut off within about a second) and waits for them.
class CSubImageDownDlg : public KVX::KVX_Frame::KVX_PopupBase
{
    Q_OBJECT

  public:
    static constexpr int kTemplateId = Ombrelic::ResourceId::kImageDownPageTemplate;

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
    // A search (its request or its run) or a download is under way.
    bool IsRunning() const { return m_worker.IsRunning() || m_download.IsRunning(); }
    CThumbImg_InfoDlg* ProgressDialog() const;
    QListWidget* ResultList() const;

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
    struct Controls;

    void ConnectControls();
    // Runs a step of the search state: its request, or the message of its refusal (false).
    bool TakeStep(const Ombrelic::SearchStep& step);
    // Runs the exchange of a step that asks for a request and, when it succeeds, the worker.
    void RequestPage(const Ombrelic::SearchStep& step);
    void ApplyCommandStates();
    void ShowWaitWindow();
    void HideWaitWindow();
    // The worker's calls.
    void OnRequestFailed(const std::string& text);
    void OnAnswerUnreadable();
    void ClearResults();
    void AddResult(std::int32_t k, const Ombrelic::_IMAGEDOWN& record, const QImage& tile);
    void FinishResults();
    void Download(Ombrelic::DownloadKind kind);
    void OnDownloadFinished(bool bDone);

    Ombrelic::ImageDecoder& m_decoder;
    Ombrelic::DeploymentSettings m_settings;
    Ombrelic::ImageSearchOptions m_searchOptions;

    // m_strKeyword, m_nPage, m_nTotal, m_nDirection and the rules that change them.
    Ombrelic::ImageSearchState m_state;
    // The hits of the page on show, record k behind tile k; only this thread touches it.
    KVX::KVX_Util::KVX_SyncArray<Ombrelic::_IMAGEDOWN> m_arrImageDown;
    std::int32_t m_nSelectedIndex = -1;
    bool m_bRequesting = false; // the request of a search is out: the list is about to change
    bool m_bClearing = false;   // the list is being emptied: its selection changes are not picks

    // The page's widgets; they are its children, so Qt deletes them, all but the progress
    // window, which the page deletes once the workers have ended.
    std::unique_ptr<Controls> m_controls;
    ImageSearchThread m_worker;
    DownloadThread m_download;
};
