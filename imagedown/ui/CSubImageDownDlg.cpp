#include "imagedown/ui/CSubImageDownDlg.h"

#include <initializer_list>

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
#include "pageframe/AccessibleNames.h"
#include "pageframe/LocalPath.h"
#include "pageframe/PageControlLooks.h"
#include "pageframe/ProgressDialogReport.h"
#include "pageframe/TemplateControls.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/StandardFolders.h"
#include "res/ControlIds.h"
#include "res/ResourceLoader.h"

namespace
{

using KVX::KVX_Control::CXPGroupBox;
using KVX::KVX_Control::KVX_ButtonEx;
using KVX::KVX_Control::KVX_FontStatic;
using KVX::KVX_Control::KVX_Skin_Button;
using Ombrelic::MessageRequest;
using enum Ombrelic::ControlId::ImageDownPage;
namespace Looks = Ombrelic::PageControlLooks;

const QString kTitle = QStringLiteral("Ombrelic");
const QString kTitleTm = QStringLiteral("Ombrelic™");
const QString kTitleCommError = QStringLiteral("Ombrelic-통신오류");

// Room of one tile in the icon view: the system's icon spacing (75 pixels for 32-pixel icons)
// grown by what the tile is larger, as an icon view with large icons spaces them.
const QSize kTileGrid(75 - 32 + Ombrelic::kTileSize, 75 - 32 + Ombrelic::kTileSize);

// One of the two paging buttons, made after the template's controls.
KVX_Skin_Button* MakePageButton(QWidget* page, int id, int x, const QString& caption)
{
    auto* button = new KVX_Skin_Button(page);
    button->LoadSkin();
    button->SetTransparent(true);
    button->SetTransparentColor(KVX::KVX_Control::ControlLooks::kStripKey);
    button->SetCaption(caption);
    button->Create(id, x, page);
    return button;
}

} // namespace

// The page's widgets, made in the template's order, which is also their stacking and focus
// order: each group box lies under the controls it frames.
struct CSubImageDownDlg::Controls {
    Controls(QWidget* page, const KVX::KVX_Frame::TemplateControls& tpl);

    CXPGroupBox* searchGroup = nullptr;
    KVX_FontStatic* keywordLabel = nullptr;
    QLineEdit* keyword = nullptr;
    KVX_ButtonEx* search = nullptr;
    QListWidget* results = nullptr;
    KVX_FontStatic* pageNumber = nullptr;
    KVX_FontStatic* credit = nullptr;
    CXPGroupBox* downloadGroup = nullptr;
    KVX_FontStatic* webSizeNote = nullptr;
    CXPGroupBox* detailsGroup = nullptr;
    KVX_FontStatic* widthLabel = nullptr;
    KVX_FontStatic* width = nullptr;
    KVX_FontStatic* heightLabel = nullptr;
    KVX_FontStatic* height = nullptr;
    KVX_FontStatic* sizeLabel = nullptr;
    KVX_FontStatic* size = nullptr;
    KVX_ButtonEx* downloadWeb = nullptr;
    KVX_ButtonEx* downloadFull = nullptr;
    KVX_Skin_Button* previousPage = nullptr;
    KVX_Skin_Button* nextPage = nullptr;
    // A window of its own, hidden until a list is filled; made last.
    CThumbImg_InfoDlg* progress = nullptr;
};

CSubImageDownDlg::Controls::Controls(QWidget* page, const KVX::KVX_Frame::TemplateControls& tpl)
{
    searchGroup = tpl.Group(kSearchGroup, Qt::white);
    keywordLabel = tpl.Label(kKeywordLabel, Looks::kLabelText);
    keyword = new QLineEdit(page);
    tpl.Place(keyword, kKeyword);
    search = tpl.Button(kSearch);
    results = new QListWidget(page);
    tpl.Place(results, kResultList);
    // The result list: icon view of the tiles, one picked at a time.
    results->setViewMode(QListView::IconMode);
    results->setIconSize(QSize(Ombrelic::kTileSize, Ombrelic::kTileSize));
    results->setGridSize(kTileGrid);
    results->setMovement(QListView::Static);
    results->setResizeMode(QListView::Adjust);
    results->setUniformItemSizes(true);
    results->setSelectionMode(QAbstractItemView::SingleSelection);
    results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pageNumber = tpl.Label(kPageNumber, Looks::kLabelText);
    // The service asks that its results name their source.
    credit = tpl.Label(kProviderNote, Looks::kLabelText, KVX_FontStatic::PlainLabel);
    credit->SetText(QString::fromUtf8(Ombrelic::kSearchServiceCredit));
    downloadGroup = tpl.Group(kDownloadGroup, Qt::white);
    webSizeNote = tpl.Label(kWebSizeNote, Looks::kValueText, KVX_FontStatic::PlainLabel);
    detailsGroup = tpl.Group(kDetailsGroup, Qt::white);
    widthLabel = tpl.Label(kWidthLabel, Looks::kLabelText);
    width = tpl.Label(kWidth, Looks::kValueText);
    heightLabel = tpl.Label(kHeightLabel, Looks::kLabelText);
    height = tpl.Label(kHeight, Looks::kValueText);
    sizeLabel = tpl.Label(kSizeLabel, Looks::kLabelText);
    size = tpl.Label(kSize, Looks::kValueText);
    downloadWeb = tpl.Button(kDownloadWeb);
    downloadFull = tpl.Button(kDownloadFull);
    previousPage = MakePageButton(page, kPreviousPage, 388, QStringLiteral("이전페이지"));
    nextPage = MakePageButton(page, kNextPage, 513, QStringLiteral("다음페이지"));
    progress = new CThumbImg_InfoDlg(page);
}

CSubImageDownDlg::CSubImageDownDlg(QWidget* parent, Ombrelic::ImageDecoder& decoder,
                                   const Ombrelic::DeploymentSettings& settings)
    : KVX_PopupBase(kTemplateId, parent), m_decoder(decoder), m_settings(settings), m_worker(this),
      m_download(this)
{
    setObjectName(QStringLiteral("CSubImageDownDlg"));
    // The controls of the page's 8-point template ("MS Shell Dlg").
    setFont(KVX::KVX_Draw::MakeLogicalFont(QStringLiteral("MS Shell Dlg"), -11));
    m_controls =
        std::make_unique<Controls>(this, KVX::KVX_Frame::TemplateControls(this, kTemplateId));
    KVX::KVX_Frame::NameControls(
        this, {{kKeywordLabel, kKeyword}},
        {{kResultList, "검색 결과"}, {kPreviousPage, "이전페이지"}, {kNextPage, "다음페이지"}});
    ConnectControls();
}

CSubImageDownDlg::~CSubImageDownDlg()
{
    // The workers drive the progress window through the page: they go first. An exchange under
    // way is cut off at once rather than waited out.
    m_worker.Stop();
    m_download.Stop();
    delete m_controls->progress;
    m_controls->progress = nullptr;
    // The widgets outlive m_controls while QWidget deletes them: they report to the page no more.
    m_controls->keyword->removeEventFilter(this);
    m_controls->results->selectionModel()->disconnect(this);
}

CThumbImg_InfoDlg* CSubImageDownDlg::ProgressDialog() const
{
    return m_controls->progress;
}

QListWidget* CSubImageDownDlg::ResultList() const
{
    return m_controls->results;
}

void CSubImageDownDlg::ConnectControls()
{
    Controls& c = *m_controls;
    // Enter in the keyword box searches; the box's own handling never sees it.
    c.keyword->installEventFilter(this);
    connect(c.search, &QAbstractButton::clicked, this, &CSubImageDownDlg::OnSearch);
    connect(c.previousPage, &QAbstractButton::clicked, this, &CSubImageDownDlg::OnPreviousPage);
    connect(c.nextPage, &QAbstractButton::clicked, this, &CSubImageDownDlg::OnNextPage);
    connect(c.downloadWeb, &QAbstractButton::clicked, this, &CSubImageDownDlg::OnDownloadWebImage);
    connect(c.downloadFull, &QAbstractButton::clicked, this,
            &CSubImageDownDlg::OnDownloadFullImage);
    // Every tile whose state changes is reported, the one that lost its selection first, so the
    // last report of a pick is the tile picked.
    connect(c.results->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                for (const QModelIndex& index : deselected.indexes())
                    OnResultItemChanged(index.row());
                for (const QModelIndex& index : selected.indexes())
                    OnResultItemChanged(index.row());
            });
}

bool CSubImageDownDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_controls->keyword && event->type() == QEvent::KeyPress) {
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
    if (!TakeStep(m_state.BeginSearch(m_controls->keyword->text().toStdString())))
        m_controls->keyword->setFocus();
}

void CSubImageDownDlg::OnPreviousPage()
{
    if (!IsRunning())
        TakeStep(m_state.BeginPreviousPage());
}

void CSubImageDownDlg::OnNextPage()
{
    if (!IsRunning())
        TakeStep(m_state.BeginNextPage());
}

bool CSubImageDownDlg::TakeStep(const Ombrelic::SearchStep& step)
{
    if (!step.IsRequest()) {
        Ombrelic::ShowPageMessage(this, QString::fromUtf8(SearchRefusalText(step.refusal)), kTitle,
                                  MessageRequest::Icon::Stop);
        return false;
    }
    RequestPage(step);
    return true;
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
    const Ombrelic::ProgressReport window =
        KVX::KVX_Frame::ProgressDialogReport(m_controls->progress);
    calls.progress.show = window.show;
    calls.progress.setRange = [this, window](int nMax) {
        window.setRange(nMax);
        // The list is not redrawn while it fills; it is redrawn whole at the end.
        m_controls->results->setUpdatesEnabled(false);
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
    m_controls->results->clear();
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
    // A screen reader names the tile by the size details the page shows for it.
    const float megabytes = static_cast<float>(record.nImageSize) / 1024000.0f;
    item->setData(Qt::AccessibleTextRole,
                  QString::asprintf("%d x %d, %3.1fMB", record.nImageWidth, record.nImageHeight,
                                    static_cast<double>(megabytes)));
    m_controls->results->insertItem(k, item);
}

void CSubImageDownDlg::FinishResults()
{
    m_controls->results->setUpdatesEnabled(true);
    m_controls->progress->hide();
    m_controls->progress->SetPos(0);
    m_controls->pageNumber->SetText(QString::asprintf("< %d >", m_state.m_nPage));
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
    const Controls& c = *m_controls;
    for (QAbstractButton* control :
         std::initializer_list<QAbstractButton*>{c.search, c.previousPage, c.nextPage})
        control->setEnabled(bSearchFree);
    for (QAbstractButton* control :
         std::initializer_list<QAbstractButton*>{c.downloadWeb, c.downloadFull})
        control->setEnabled(bDownloadFree);
}

void CSubImageDownDlg::ShowWaitWindow()
{
    // An empty range: the bar shows that the page is busy without a count.
    m_controls->progress->SetRange(0, 0);
    m_controls->progress->SetPos(0);
    m_controls->progress->show();
    m_controls->progress->CenterWindow();
}

void CSubImageDownDlg::HideWaitWindow()
{
    // The window stays while the other worker still uses it.
    if (m_worker.IsRunning() || m_download.IsRunning())
        return;
    m_controls->progress->hide();
    m_controls->progress->SetPos(0);
}

void CSubImageDownDlg::OnResultItemChanged(int nItem)
{
    if (m_bClearing || nItem == -1 || m_arrImageDown.IsEmpty())
        return;
    // Whether the tile gained or lost its selection, it becomes the current one.
    m_nSelectedIndex = nItem;
    const Ombrelic::_IMAGEDOWN& record = m_arrImageDown.GetAt(m_nSelectedIndex);
    m_controls->width->SetText(QString::asprintf("%d", record.nImageWidth));
    m_controls->height->SetText(QString::asprintf("%d", record.nImageHeight));
    // Megabytes of 1,024,000 bytes, in single precision.
    const float megabytes = static_cast<float>(record.nImageSize) / 1024000.0f;
    m_controls->size->SetText(QString::asprintf("%3.1fMB", static_cast<double>(megabytes)));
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
