#include "imagedown/ui/CSubImageDownDlg.h"

#include <optional>

#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

#include "controls/CXPGroupBox.h"
#include "controls/ControlLooks.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_Skin_Button.h"
#include "controls/LogicalFont.h"
#include "imagedown/MakePreviewDecoder.h"
#include "imagedown/SearchServiceCredit.h"
#include "imagedown/ThumbnailTile.h"
#include "imagedown/ui/CKV_AutoMsgBox.h"
#include "imagedown/ui/CThumbImg_InfoDlg.h"
#include "pageframe/LocalPath.h"
#include "pageframe/PageControlLooks.h"
#include "pageframe/ProgressDialogReport.h"
#include "pageframe/TemplateControls.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/StandardFolders.h"
#include "res/ResourceLoader.h"

namespace
{

using KVX::KVX_Control::CXPGroupBox;
using KVX::KVX_Control::KVX_ButtonEx;
using KVX::KVX_Control::KVX_FontStatic;
using KVX::KVX_Control::KVX_Skin_Button;
using Ombrelic::MessageRequest;
namespace Looks = Ombrelic::PageControlLooks;
namespace Bitmaps = Ombrelic::ResourceId;

const QString kTitle = QStringLiteral("Ombrelic");
const QString kTitleTm = QStringLiteral("Ombrelic™");
const QString kTitleCommError = QStringLiteral("Ombrelic-통신오류");

// Room of one tile in the icon view: the system's icon spacing (75 pixels for 32-pixel icons)
// grown by what the tile is larger, as an icon view with large icons spaces them.
const QSize kTileGrid(75 - 32 + Ombrelic::kTileSize, 75 - 32 + Ombrelic::kTileSize);

} // namespace

CSubImageDownDlg::CSubImageDownDlg(QWidget* parent, Ombrelic::ImageDecoder& decoder,
                                   const Ombrelic::DeploymentSettings& settings)
    : KVX_PopupBase(kTemplateId, parent), m_decoder(decoder), m_settings(settings), m_worker(this),
      m_download(this)
{
    setObjectName(QStringLiteral("CSubImageDownDlg"));
    CreateControls();
    m_nSelectedIndex = -1;
    // A window of its own, hidden until a list is filled.
    m_pProgressDlg = new CThumbImg_InfoDlg(this);
}

CSubImageDownDlg::~CSubImageDownDlg()
{
    // The workers drive the progress window through the page: they go first. An exchange under
    // way is cut off at once rather than waited out.
    m_worker.Stop();
    m_download.Stop();
    delete m_pProgressDlg;
    m_pProgressDlg = nullptr;
}

void CSubImageDownDlg::CreateControls()
{
    // The controls of the page's 8-point template ("MS Shell Dlg").
    setFont(KVX::KVX_Draw::MakeLogicalFont(QStringLiteral("MS Shell Dlg"), -11));
    const KVX::KVX_Frame::TemplateControls controls(this, kTemplateId);

    // Created in the template's order, which is also their stacking order: each group box lies
    // under the controls it frames.
    auto place = [&controls](QWidget* widget, int id) { return controls.Place(widget, id); };
    auto group = [&controls](int id) { return controls.Group(id, Qt::white); };
    auto button = [&controls](int id, int bitmapId, const QRect& rect) {
        return controls.Button(id, bitmapId, rect);
    };
    auto label = [&controls](int id, const QColor& colour,
                             unsigned flags =
                                 KVX::KVX_Frame::TemplateControls::kDefaultLabelFlags) {
        return controls.Label(id, colour, flags);
    };

    m_grpSearch = group(1006);
    m_stcKeywordLabel = label(1031, Looks::kLabelText);
    m_editKeyword = new QLineEdit(this);
    place(m_editKeyword, 1032);
    m_btnSearch = button(1033, Bitmaps::kSearchBitmap, QRect(515, 28, 60, 26));

    // The result list: icon view of the tiles, one picked at a time.
    m_listResults = new QListWidget(this);
    place(m_listResults, 1034);
    m_listResults->setViewMode(QListView::IconMode);
    m_listResults->setIconSize(QSize(Ombrelic::kTileSize, Ombrelic::kTileSize));
    m_listResults->setGridSize(kTileGrid);
    m_listResults->setMovement(QListView::Static);
    m_listResults->setResizeMode(QListView::Adjust);
    m_listResults->setUniformItemSizes(true);
    m_listResults->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listResults->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_stcPage = label(1047, Looks::kLabelText);
    // The service asks that its results name their source.
    m_stcCredit = label(kCreditId, Looks::kLabelText, KVX_FontStatic::PlainLabel);
    m_stcCredit->SetText(QString::fromUtf8(Ombrelic::kSearchServiceCredit));
    m_grpDownload = group(1020);
    m_stcWebNote = label(1035, Looks::kValueText, KVX_FontStatic::PlainLabel);
    m_grpDetails = group(1008);
    m_stcWidthLabel = label(1037, Looks::kLabelText);
    m_stcWidth = label(1038, Looks::kValueText);
    m_stcHeightLabel = label(1039, Looks::kLabelText);
    m_stcHeight = label(1040, Looks::kValueText);
    m_stcSizeLabel = label(1041, Looks::kLabelText);
    m_stcSize = label(1042, Looks::kValueText);
    m_btnDownloadWeb = button(1044, Bitmaps::kDownloadWebBitmap, QRect(626, 195, 120, 26));
    m_btnDownloadFull = button(1046, Bitmaps::kDownloadFullBitmap, QRect(764, 195, 120, 26));
    CreatePageButtons();

    // Enter in the keyword box searches; the box's own handling never sees it.
    m_editKeyword->installEventFilter(this);
    connect(m_btnSearch, &QAbstractButton::clicked, this, &CSubImageDownDlg::OnSearch);
    connect(m_btnPreviousPage, &QAbstractButton::clicked, this, &CSubImageDownDlg::OnPreviousPage);
    connect(m_btnNextPage, &QAbstractButton::clicked, this, &CSubImageDownDlg::OnNextPage);
    connect(m_btnDownloadWeb, &QAbstractButton::clicked, this,
            &CSubImageDownDlg::OnDownloadWebImage);
    connect(m_btnDownloadFull, &QAbstractButton::clicked, this,
            &CSubImageDownDlg::OnDownloadFullImage);
    // Every tile whose state changes is reported, the one that lost its selection first, so the
    // last report of a pick is the tile picked.
    connect(m_listResults->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                for (const QModelIndex& index : deselected.indexes())
                    OnResultItemChanged(index.row());
                for (const QModelIndex& index : selected.indexes())
                    OnResultItemChanged(index.row());
            });
}

void CSubImageDownDlg::CreatePageButtons()
{
    auto make = [this](int id, int x, const QString& caption) {
        auto* btn = new KVX_Skin_Button(this);
        btn->LoadSkin();
        btn->SetTransparent(true);
        btn->SetTransparentColor(KVX::KVX_Control::ControlLooks::kStripKey);
        btn->SetCaption(caption);
        btn->Create(id, x, this);
        return btn;
    };
    m_btnPreviousPage = make(kPreviousPageId, 388, QStringLiteral("이전페이지"));
    m_btnNextPage = make(kNextPageId, 513, QStringLiteral("다음페이지"));
}

bool CSubImageDownDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editKeyword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnSearch();
            return true;
        }
    }
    return KVX_PopupBase::eventFilter(watched, event);
}

void CSubImageDownDlg::OnSearch()
{
    // Enter reaches here also while the button is disabled: one run at a time.
    if (IsRunning())
        return;
    const Ombrelic::SearchStep step = m_state.BeginSearch(m_editKeyword->text().toStdString());
    if (!step.IsRequest()) {
        Ombrelic::ShowPageMessage(this, QString::fromUtf8(SearchRefusalText(step.refusal)), kTitle,
                                  MessageRequest::Icon::Stop);
        m_editKeyword->setFocus();
        return;
    }
    RequestPage(step);
}

void CSubImageDownDlg::OnPreviousPage()
{
    if (IsRunning())
        return;
    const Ombrelic::SearchStep step = m_state.BeginPreviousPage();
    if (!step.IsRequest()) {
        Ombrelic::ShowPageMessage(this, QString::fromUtf8(SearchRefusalText(step.refusal)), kTitle,
                                  MessageRequest::Icon::Stop);
        return;
    }
    RequestPage(step);
}

void CSubImageDownDlg::OnNextPage()
{
    if (IsRunning())
        return;
    const Ombrelic::SearchStep step = m_state.BeginNextPage();
    if (!step.IsRequest()) {
        Ombrelic::ShowPageMessage(this, QString::fromUtf8(SearchRefusalText(step.refusal)), kTitle,
                                  MessageRequest::Icon::Stop);
        return;
    }
    RequestPage(step);
}

void CSubImageDownDlg::RequestPage(const Ombrelic::SearchStep& step)
{
    ImageSearchThread::UiCalls calls;
    calls.requestFailed = [this](int, const std::string& text) { OnRequestFailed(text); };
    calls.requestSucceeded = [this] {
        m_bRequesting = false;
        m_state.RequestSucceeded();
        ApplyCommandStates();
    };
    calls.unreadable = [this] { OnAnswerUnreadable(); };
    calls.clear = [this] { ClearResults(); };
    calls.start = [this](std::int32_t, std::int32_t nTotal) { m_state.AnswerRead(nTotal); };
    const Ombrelic::ProgressReport window = KVX::KVX_Frame::ProgressDialogReport(m_pProgressDlg);
    calls.progress.show = window.show;
    calls.progress.setRange = [this, window](int nMax) {
        window.setRange(nMax);
        // The list is not redrawn while it fills; it is redrawn whole at the end.
        m_listResults->setUpdatesEnabled(false);
    };
    calls.progress.setPos = window.setPos;
    calls.hit = [this](std::int32_t k, const Ombrelic::_IMAGEDOWN& record, const QImage& tile) {
        AddResult(k, record, tile);
    };
    calls.finish = [this] { FinishResults(); };
    if (!m_worker.Start({m_state.m_strKeyword, step.nPage}, m_settings,
                        Ombrelic::MakePreviewDecoder(m_decoder), std::move(calls),
                        m_searchOptions)) {
        m_state.RequestFailed();
        return;
    }
    m_bRequesting = true;
    ApplyCommandStates();
    ShowWaitWindow();
}

void CSubImageDownDlg::OnRequestFailed(const std::string& text)
{
    m_bRequesting = false;
    m_state.RequestFailed();
    HideWaitWindow();
    // The list and its records stay as they were.
    Ombrelic::ShowPageMessage(this, QString::fromStdString(text), kTitleCommError,
                              MessageRequest::Icon::Stop);
    ApplyCommandStates();
}

void CSubImageDownDlg::OnAnswerUnreadable()
{
    HideWaitWindow();
    Ombrelic::ShowPageMessage(this, QStringLiteral("이미지 검색오류 발생"), kTitleTm,
                              MessageRequest::Icon::None);
    // The page number matches the list on show again.
    m_state.AnswerUnreadable();
    ApplyCommandStates();
}

void CSubImageDownDlg::ClearResults()
{
    m_bClearing = true;
    m_listResults->clear();
    m_arrImageDown.RemoveAll();
    m_nSelectedIndex = -1;
    m_bClearing = false;
}

void CSubImageDownDlg::AddResult(std::int32_t k, const Ombrelic::_IMAGEDOWN& record,
                                 const QImage& tile)
{
    if (!m_arrImageDown.Add(record))
        return;
    // No text at all, not even an empty one: the tile alone shows the pick.
    auto* item = new QListWidgetItem;
    item->setIcon(QIcon(QPixmap::fromImage(tile)));
    m_listResults->insertItem(k, item);
}

void CSubImageDownDlg::FinishResults()
{
    m_listResults->setUpdatesEnabled(true);
    m_pProgressDlg->hide();
    m_pProgressDlg->SetPos(0);
    m_stcPage->SetText(QString::asprintf("< %d >", m_state.m_nPage));
    // A download still under way keeps the window up as its wait box.
    if (m_download.IsRunning())
        ShowWaitWindow();
    ApplyCommandStates();
}

void CSubImageDownDlg::ApplyCommandStates()
{
    // A search waits for a download; a download waits for a request whose answer replaces the
    // list, but not for the tiles being filled in.
    const bool bDownloading = m_download.IsRunning();
    const bool bSearchFree = !m_worker.IsRunning() && !bDownloading;
    const bool bDownloadFree = !m_bRequesting && !bDownloading;
    for (QAbstractButton* control : {static_cast<QAbstractButton*>(m_btnSearch),
                                     static_cast<QAbstractButton*>(m_btnPreviousPage),
                                     static_cast<QAbstractButton*>(m_btnNextPage)})
        control->setEnabled(bSearchFree);
    for (QAbstractButton* control : {static_cast<QAbstractButton*>(m_btnDownloadWeb),
                                     static_cast<QAbstractButton*>(m_btnDownloadFull)})
        control->setEnabled(bDownloadFree);
}

void CSubImageDownDlg::ShowWaitWindow()
{
    // An empty range: the bar shows that the page is busy without a count.
    m_pProgressDlg->SetRange(0, 0);
    m_pProgressDlg->SetPos(0);
    m_pProgressDlg->show();
    m_pProgressDlg->CenterWindow();
}

void CSubImageDownDlg::HideWaitWindow()
{
    // The window stays while the other worker still uses it.
    if (m_worker.IsRunning() || m_download.IsRunning())
        return;
    m_pProgressDlg->hide();
    m_pProgressDlg->SetPos(0);
}

void CSubImageDownDlg::OnResultItemChanged(int nItem)
{
    if (m_bClearing || nItem == -1 || m_arrImageDown.IsEmpty())
        return;
    // Whether the tile gained or lost its selection, it becomes the current one.
    m_nSelectedIndex = nItem;
    const Ombrelic::_IMAGEDOWN& record = m_arrImageDown.GetAt(m_nSelectedIndex);
    m_stcWidth->SetText(QString::asprintf("%d", record.nImageWidth));
    m_stcHeight->SetText(QString::asprintf("%d", record.nImageHeight));
    // Megabytes of 1,024,000 bytes, in single precision.
    const float megabytes = static_cast<float>(record.nImageSize) / 1024000.0f;
    m_stcSize->SetText(QString::asprintf("%3.1fMB", static_cast<double>(megabytes)));
}

void CSubImageDownDlg::OnDownloadWebImage()
{
    Download(Ombrelic::DownloadKind::Web);
}

void CSubImageDownDlg::OnDownloadFullImage()
{
    Download(Ombrelic::DownloadKind::Full);
}

void CSubImageDownDlg::Download(Ombrelic::DownloadKind kind)
{
    // One download at a time, and none while a request is about to replace the list.
    if (m_download.IsRunning() || m_bRequesting)
        return;
    if (m_nSelectedIndex < 0 || m_nSelectedIndex >= m_arrImageDown.GetCount()) {
        Ombrelic::ShowPageMessage(this, QStringLiteral("선택한 이미지가 없습니다"), kTitle,
                                  MessageRequest::Icon::None);
        return;
    }
    const Ombrelic::_IMAGEDOWN& record = m_arrImageDown.GetAt(m_nSelectedIndex);
    DownloadThread::Job job;
    job.settings = m_settings;
    job.picturesFolder = KVX::KVX_Frame::ToLocalPath(Ombrelic::PicturesFolder());
    job.url =
        kind == Ombrelic::DownloadKind::Web ? record.strWebformatURL : record.strLargeImageURL;
    job.name = Ombrelic::MakeDownloadName(kind, m_state.m_strKeyword, record.nId);

    DownloadThread::UiCalls calls;
    calls.webInitFailed = [this] {
        Ombrelic::ShowPageMessage(this, QStringLiteral("웹초기화 실패!"), kTitle,
                                  MessageRequest::Icon::Stop);
    };
    calls.finished = [this](bool bDone) { OnDownloadFinished(bDone); };
    if (!m_download.Start(std::move(job), std::move(calls)))
        return;
    ApplyCommandStates();
    // While the list fills, its progress window is the wait box already.
    if (!m_worker.IsRunning())
        ShowWaitWindow();
}

void CSubImageDownDlg::OnDownloadFinished(bool bDone)
{
    HideWaitWindow();
    ApplyCommandStates();
    CKV_AutoMsgBox box(this);
    box.Show(bDone ? QStringLiteral("다운로드완료") : QStringLiteral("다운로드실패"), kTitle, 2000,
             CKV_AutoMsgBox::MB_OK, true);
}
