#include "metaclear/ui/CSubMetaClearDlg.h"

#include <algorithm>

#include <FreeImage.h>

#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_ListCtrlEx.h"
#include "imageio/CleanCopy.h"
#include "imageio/MakeClearFileName.h"
#include "metaclear/MetaTagDeleteRun.h"
#include "pageframe/AccessibleNames.h"
#include "pageframe/CMetaDelInfoDlg.h"
#include "pageframe/PageControlLooks.h"
#include "pageframe/ProgressDialogReport.h"
#include "pageframe/SaveFailureText.h"
#include "pageframe/TemplateControls.h"
#include "platform/ui/MessageBoxes.h"
#include "preview/CPreViewWnd.h"
#include "res/ControlIds.h"
#include "res/DialogTemplate.h"

// The page's own widgets: the tag list and the preview with their commands; the image-list half
// is the panel's.
struct CSubMetaClearDlg::Controls {
    KVX::KVX_Control::KVX_ButtonEx* btnDeleteAllMetaTags = nullptr;
    KVX::KVX_Control::KVX_ListCtrlEx* listTags = nullptr;
    CPreViewWnd* preview = nullptr;
    KVX::KVX_Control::KVX_ButtonEx* btnDeleteMetaTag = nullptr;
};

namespace
{

using KVX::KVX_Control::KVX_ButtonEx;
using KVX::KVX_Control::KVX_ListCtrlEx;
using Ombrelic::MessageRequest;
namespace Id = Ombrelic::ControlId;
namespace Looks = Ombrelic::PageControlLooks;

// Caption background of this page's group boxes (the other pages use white).
const QColor kGroupBack(248, 250, 252);

const QString kTitle = QStringLiteral("Ombrelic");
const QString kTitleTm = QStringLiteral("Ombrelic™");

// The tag list: "태그이름", "태그정보" (120, 220 pixels), several selected rows allowed.
void SetupTagListColumns(KVX_ListCtrlEx* list)
{
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Looks::SetupReportList(list,
                           {{"태그이름", Qt::AlignHCenter, 120}, {"태그정보", Qt::AlignLeft, 220}});
}

} // namespace

CSubMetaClearDlg::CSubMetaClearDlg(QWidget* parent, Ombrelic::ImageDecoder& decoder,
                                   std::uint64_t cacheBytes)
    : KVX_PopupBase(kTemplateId, parent), m_controls(std::make_unique<Controls>()), m_worker(this),
      m_panel(this, *this, m_worker, Ombrelic::SettingsDocument::MetaClear())
{
    setObjectName(QStringLiteral("CSubMetaClearDlg"));
    m_panel.CreateControls(kGroupBack, decoder, cacheBytes);
    KVX::KVX_Frame::NameControls(
        this, {}, {{Id::kTagList, "메타태그 정보"}, {Id::kPreview, "이미지 미리보기"}});
    connect(m_controls->btnDeleteMetaTag, &QAbstractButton::clicked, this,
            &CSubMetaClearDlg::OnDeleteMetaTag);
    connect(m_controls->btnDeleteAllMetaTags, &QAbstractButton::clicked, this,
            &CSubMetaClearDlg::OnDeleteAllMetaTags);
}

CSubMetaClearDlg::~CSubMetaClearDlg() = default;

CPreViewWnd* CSubMetaClearDlg::Preview() const
{
    return m_controls->preview;
}

void CSubMetaClearDlg::CreatePageControl(const KVX::KVX_Frame::TemplateControls& controls,
                                         const Ombrelic::DialogControl& row)
{
    switch (row.id) {
    case Id::kDeleteAllMetaTags:
        m_controls->btnDeleteAllMetaTags = controls.Button(row);
        break;
    case Id::kTagsGroup:
    case Id::kPreviewGroup:
        controls.Group(row.id, kGroupBack);
        break;
    case Id::kTagList:
        m_controls->listTags = new KVX_ListCtrlEx(this);
        controls.Place(m_controls->listTags, row.id);
        SetupTagListColumns(m_controls->listTags);
        break;
    case Id::kPreview:
        m_controls->preview = new CPreViewWnd(this);
        controls.Place(m_controls->preview, row.id);
        break;
    case Id::kDeleteMetaTag:
        m_controls->btnDeleteMetaTag = controls.Button(row);
        break;
    default:
        break;
    }
}

void CSubMetaClearDlg::OnImageListItemChanged(int nItem)
{
    if (nItem == -1 || Images().IsEmpty())
        return;
    m_nSelectedIndex = nItem;
    const Ombrelic::_IMAGELIST& record = Images().GetAt(m_nSelectedIndex);
    m_panel.ShowPath(record);

    // The rows were taken where the file was decoded; the bitmap has no metadata of its own.
    m_controls->listTags->DeleteAllItems();
    for (const Ombrelic::MetaTagRow& tag : record.exifRows) {
        const int nRow = m_controls->listTags->GetItemCount();
        m_controls->listTags->InsertItem(nRow, QString::fromStdString(tag.strKey));
        m_controls->listTags->SetItemText(nRow, 1, QString::fromStdString(tag.strValue));
    }
    // The new image's rows start at its first tag, wherever the last image's were scrolled to.
    m_controls->listTags->scrollToTop();

    // The pixels are decoded now, at a scale that still fills the box (or taken from the store's
    // cache): a file whose pixels turn out broken, or that went away since it was listed, cannot
    // be opened.
    const Ombrelic::SharedPicture picture = Images().PreviewPicture(
        record, static_cast<unsigned>(
                    std::max(m_controls->preview->width(), m_controls->preview->height())));
    if (!picture) {
        m_controls->preview->Clear();
        Ombrelic::ShowAppMessage(this, QStringLiteral("파일오픈 실패!"));
        return;
    }
    if (!m_controls->preview->SetImage(FreeImage_GetInfo(picture->get()),
                                       FreeImage_GetBits(picture->get())))
        Ombrelic::ShowAppMessage(this, QStringLiteral("실패"));
}

void CSubMetaClearDlg::EmptyCurrentImage()
{
    // The path label keeps its text.
    m_controls->listTags->DeleteAllItems();
    m_nSelectedIndex = -1;
    m_controls->preview->Clear();
}

void CSubMetaClearDlg::OnDeleteMetaTag()
{
    if (Images().IsEmpty()) {
        Ombrelic::ShowAppMessage(this, QStringLiteral("선택된 이미지가 없습니다"));
        return;
    }
    // With no current image this is the first record.
    const Ombrelic::_IMAGELIST& record = Images().GetAt(m_nSelectedIndex);
    if (record.bMetaTag == 0) {
        Ombrelic::ShowPageMessage(this, QStringLiteral("메타태그가 없는 이미지 입니다"), kTitleTm,
                                  MessageRequest::Icon::None);
        return;
    }
    // The copy never replaces a listed picture: it takes the next numbered name instead.
    const Ombrelic::CopyNameLedger names = Ombrelic::LedgerOf(Images().Records(), SavePath());
    const Ombrelic::CopyNameParts parts =
        Ombrelic::ClearCopyNameParts(SavePath(), record.strFilePath);
    const auto choose = [&] { return names.Choose(parts); };
    Ombrelic::ReadBuffer buffer;
    using Status = Ombrelic::CleanCopyOutcome::Status;
    switch (Ombrelic::WriteCleanCopy(record.strFilePath, choose(), choose, Images().Decoder(),
                                     buffer, [&] { return Images().Picture(record); })
                .status) {
    case Status::Written:
        Ombrelic::ShowPageMessage(this, QStringLiteral("메타태그삭제 이미지 저장완료!"), kTitleTm,
                                  MessageRequest::Icon::None);
        break;
    case Status::NoPicture:
        Ombrelic::ShowAppMessage(this, QStringLiteral("파일오픈 실패!"));
        break;
    case Status::NotCopied:
        Ombrelic::ShowAppMessage(this, QStringLiteral("복사 실패"));
        break;
    case Status::NotSaved:
        Ombrelic::ShowPageMessage(this, QStringLiteral("메타태그삭제 이미지 저장실패!"), kTitleTm,
                                  MessageRequest::Icon::Stop);
        break;
    }
}

void CSubMetaClearDlg::OnDeleteAllMetaTags()
{
    if (IsRunning())
        return;
    const int nRows = m_panel.RowCount();
    if (nRows == 0) {
        Ombrelic::ShowPageMessage(this, QStringLiteral("메타태그를 삭제할 이미지가 없습니다"),
                                  kTitle, MessageRequest::Icon::Stop);
        return;
    }

    const Ombrelic::ProgressReport window = KVX::KVX_Frame::ProgressDialogReport(ProgressDialog());
    MetaDelWorker::UiCalls calls;
    calls.progress = window;
    calls.progress.setRange = [this, window](int nMax) {
        m_nProgressPos = 0;
        window.setRange(nMax);
        window.setPos(0);
    };
    calls.progress.setPos = [this, window](int nPos) {
        m_nProgressPos = nPos;
        window.setPos(nPos);
    };
    calls.complete = [this](int nFailed) {
        const QString done = QStringLiteral("메타태그 삭제 작업이 완료 되었습니다");
        // Copies that could not be written are not passed over as success.
        if (nFailed == 0)
            Ombrelic::ShowPageMessage(this, done, kTitleTm, MessageRequest::Icon::None);
        else
            Ombrelic::ShowPageMessage(this, KVX::KVX_Frame::WithSaveFailures(done, nFailed),
                                      kTitleTm, MessageRequest::Icon::Exclamation);
    };
    calls.finished = [this](std::int32_t nPassed) {
        m_nProgressPos = nPassed;
        SetRunning(false);
    };
    if (m_worker.Start(Images(), nRows, SavePath(), std::move(calls), m_waits))
        SetRunning(true);
}

void CSubMetaClearDlg::SetRunning(bool bRunning)
{
    // The run reads the list and the save folder: nothing may change them meanwhile.
    m_panel.SetRunning(bRunning);
    m_controls->btnDeleteAllMetaTags->setEnabled(!bRunning);
}
