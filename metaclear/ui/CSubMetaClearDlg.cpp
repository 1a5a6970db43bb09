#include "metaclear/ui/CSubMetaClearDlg.h"

#include <algorithm>

#include <FreeImage.h>
#include <QLineEdit>

#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "controls/LogicalFont.h"
#include "imageio/MakeClearFileName.h"
#include "imageio/SaveCleanImage.h"
#include "imageio/StripMetadata.h"
#include "metaclear/MetaTagDeleteRun.h"
#include "pageframe/CMetaDelInfoDlg.h"
#include "pageframe/LocalPath.h"
#include "pageframe/PageControlLooks.h"
#include "pageframe/ProgressDialogReport.h"
#include "pageframe/SaveFailureText.h"
#include "pageframe/TemplateControls.h"
#include "platform/ui/MessageBoxes.h"
#include "preview/CPreViewWnd.h"
#include "res/ResourceLoader.h"

namespace
{

using KVX::KVX_Control::CXPGroupBox;
using KVX::KVX_Control::KVX_ButtonEx;
using KVX::KVX_Control::KVX_FontStatic;
using KVX::KVX_Control::KVX_ListCtrlEx;
using KVX::KVX_Frame::FromLocalPath;
using KVX::KVX_Frame::PageImageList;
using Ombrelic::MessageRequest;
namespace Looks = Ombrelic::PageControlLooks;
namespace Bitmaps = Ombrelic::ResourceId;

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
    : KVX_PopupBase(kTemplateId, parent), m_worker(this)
{
    setObjectName(QStringLiteral("CSubMetaClearDlg"));
    CreateControls(decoder, cacheBytes);
    m_pProgressDlg = new CMetaDelInfoDlg(this);
}

CSubMetaClearDlg::~CSubMetaClearDlg()
{
    // The worker reads the records and drives the progress window: it goes first. Then the
    // progress window; the image list with its bitmaps and the controls go with the widget.
    m_worker.Stop();
    delete m_pProgressDlg;
    m_pProgressDlg = nullptr;
}

void CSubMetaClearDlg::CreateControls(Ombrelic::ImageDecoder& decoder, std::uint64_t cacheBytes)
{
    // The controls of the page's 8-point template ("MS Shell Dlg").
    setFont(KVX::KVX_Draw::MakeLogicalFont(QStringLiteral("MS Shell Dlg"), -11));
    const KVX::KVX_Frame::TemplateControls controls(this, kTemplateId);

    // Created in the template's order, which is also their stacking order: each group box lies
    // under the controls it frames.
    auto place = [&controls](QWidget* widget, int id) { return controls.Place(widget, id); };
    auto group = [&controls](int id) { return controls.Group(id, kGroupBack); };
    auto button = [&controls](int id, int bitmapId, const QRect& rect) {
        return controls.Button(id, bitmapId, rect);
    };
    auto label = [&controls](int id, const QColor& colour) { return controls.Label(id, colour); };

    m_grpImages = group(1006);
    m_btnAddImage = button(1015, Bitmaps::kAddImageBitmap, QRect(393, 32, 80, 26));
    m_listImages = new KVX_ListCtrlEx(this);
    place(m_listImages, 1014);
    Looks::SetupImageListColumns(m_listImages);
    m_btnDeleteSelected = button(1016, Bitmaps::kDeleteSelectedBitmap, QRect(17, 442, 110, 26));
    m_btnDeleteAll = button(1017, Bitmaps::kDeleteAllBitmap, QRect(143, 442, 110, 26));
    m_btnDeleteAllMetaTags =
        button(1029, Bitmaps::kDeleteAllMetaTagsBitmap, QRect(355, 442, 120, 26));
    m_stcPathLabel = label(1027, Looks::kLabelText);
    m_stcPath = label(1028, Looks::kValueText);
    m_grpSettings = group(1007);
    m_stcSavePathLabel = label(1008, Looks::kLabelText);
    m_editSavePath = new QLineEdit(this);
    place(m_editSavePath, 1009);
    m_saveFolder.Show(m_editSavePath);
    m_btnSetPath = button(1010, Bitmaps::kSetPathBitmap, QRect(811, 32, 70, 26));
    m_grpTags = group(1011);
    m_listTags = new KVX_ListCtrlEx(this);
    place(m_listTags, 1012);
    SetupTagListColumns(m_listTags);
    m_grpPreview = group(1020);
    m_preview = new CPreViewWnd(this);
    place(m_preview, 1021);
    m_btnDeleteMetaTag = button(1013, Bitmaps::kDeleteMetaTagBitmap, QRect(800, 480, 90, 26));

    // Files dropped from a file manager onto the image list are added like picked ones; the
    // tag list takes no drops.
    m_imageList = new PageImageList(this, m_listImages, decoder, cacheBytes);

    connect(m_btnAddImage, &QAbstractButton::clicked, this, &CSubMetaClearDlg::OnAddImage);
    connect(m_imageList, &PageImageList::Emptied, this, &CSubMetaClearDlg::EmptyCurrentImage);
    connect(m_imageList, &PageImageList::ItemChanged, this,
            &CSubMetaClearDlg::OnImageListItemChanged);
    connect(m_btnSetPath, &QAbstractButton::clicked, this, &CSubMetaClearDlg::OnSetSavePath);
    connect(m_btnDeleteSelected, &QAbstractButton::clicked, this,
            &CSubMetaClearDlg::OnDeleteSelectedImage);
    connect(m_btnDeleteMetaTag, &QAbstractButton::clicked, this,
            &CSubMetaClearDlg::OnDeleteMetaTag);
    connect(m_btnDeleteAll, &QAbstractButton::clicked, this, &CSubMetaClearDlg::OnDeleteAllImages);
    connect(m_btnDeleteAllMetaTags, &QAbstractButton::clicked, this,
            &CSubMetaClearDlg::OnDeleteAllMetaTags);
}

void CSubMetaClearDlg::OnAddImage()
{
    m_imageList->AddPicked();
}

void CSubMetaClearDlg::OnFilesDropped(const QStringList& paths)
{
    m_imageList->AddDropped(paths);
}

void CSubMetaClearDlg::OnImageListItemChanged(int nItem)
{
    if (nItem == -1 || Images().IsEmpty())
        return;
    m_nSelectedIndex = nItem;
    const Ombrelic::_IMAGELIST& record = Images().GetAt(m_nSelectedIndex);
    m_stcPath->SetText(FromLocalPath(record.strFilePath));

    // The rows were taken where the file was decoded; the bitmap has no metadata of its own.
    m_listTags->DeleteAllItems();
    for (const Ombrelic::MetaTagRow& tag : record.exifRows) {
        const int nRow = m_listTags->GetItemCount();
        m_listTags->InsertItem(nRow, QString::fromStdString(tag.strKey));
        m_listTags->SetItemText(nRow, 1, QString::fromStdString(tag.strValue));
    }

    // The pixels are decoded now, at a scale that still fills the box (or taken from the store's
    // cache): a file whose pixels turn out broken, or that went away since it was listed, cannot
    // be opened.
    const Ombrelic::SharedPicture picture = Images().PreviewPicture(
        record, static_cast<unsigned>(std::max(m_preview->width(), m_preview->height())));
    if (!picture) {
        m_preview->Clear();
        Ombrelic::ShowAppMessage(this, QStringLiteral("파일오픈 실패!"));
        return;
    }
    if (!m_preview->SetImage(FreeImage_GetInfo(picture->get()), FreeImage_GetBits(picture->get())))
        Ombrelic::ShowAppMessage(this, QStringLiteral("실패"));
}

void CSubMetaClearDlg::OnSetSavePath()
{
    if (IsRunning())
        return;
    m_saveFolder.Pick(this);
}

void CSubMetaClearDlg::OnDeleteSelectedImage()
{
    m_imageList->DeleteSelected(SelectedIndex());
}

void CSubMetaClearDlg::OnDeleteAllImages()
{
    m_imageList->DeleteAll();
}

void CSubMetaClearDlg::EmptyCurrentImage()
{
    // The path label keeps its text.
    m_listTags->DeleteAllItems();
    m_nSelectedIndex = -1;
    m_preview->Clear();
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
    const Ombrelic::SharedPicture picture = Images().Picture(record);
    if (!picture) {
        Ombrelic::ShowAppMessage(this, QStringLiteral("파일오픈 실패!"));
        return;
    }
    const Ombrelic::FreeImageBitmap copy = Ombrelic::StripMetadata(picture->get());
    if (!copy) {
        Ombrelic::ShowAppMessage(this, QStringLiteral("복사 실패"));
        return;
    }
    // The copy never replaces a listed picture: it takes the next numbered name instead.
    const std::string name =
        Ombrelic::LedgerOf(Images().Records())
            .Choose(Ombrelic::MakeClearFileName(SavePath(), record.strFilePath));
    if (Ombrelic::SaveCleanImage(copy.get(), name))
        Ombrelic::ShowPageMessage(this, QStringLiteral("메타태그삭제 이미지 저장완료!"), kTitleTm,
                                  MessageRequest::Icon::None);
    else
        Ombrelic::ShowPageMessage(this, QStringLiteral("메타태그삭제 이미지 저장실패!"), kTitleTm,
                                  MessageRequest::Icon::Stop);
}

void CSubMetaClearDlg::OnDeleteAllMetaTags()
{
    if (IsRunning())
        return;
    const int nRows = m_listImages->GetItemCount();
    if (nRows == 0) {
        Ombrelic::ShowPageMessage(this, QStringLiteral("메타태그를 삭제할 이미지가 없습니다"),
                                  kTitle, MessageRequest::Icon::Stop);
        return;
    }

    const Ombrelic::ProgressReport window = KVX::KVX_Frame::ProgressDialogReport(m_pProgressDlg);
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
    for (KVX_ButtonEx* control :
         {m_btnAddImage, m_btnDeleteSelected, m_btnDeleteAll, m_btnDeleteAllMetaTags, m_btnSetPath})
        control->setEnabled(!bRunning);
    m_imageList->SetLocked(bRunning);
}
