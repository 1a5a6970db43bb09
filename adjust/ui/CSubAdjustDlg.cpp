#include "adjust/ui/CSubAdjustDlg.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include <FreeImage.h>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QSlider>

#include "adjust/AdjustAutoVariants.h"
#include "adjust/AdjustGenerate.h"
#include "controls/CCJFlatComboBox.h"
#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_CheckBoxEvent.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_FontStatic.h"
#include "controls/KVX_ListCtrlEx.h"
#include "controls/LogicalFont.h"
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

using KVX::KVX_Control::CCJFlatComboBox;
using KVX::KVX_Control::CXPGroupBox;
using KVX::KVX_Control::KVX_ButtonEx;
using KVX::KVX_Control::KVX_CheckBoxEvent;
using KVX::KVX_Control::KVX_CheckBoxEx;
using KVX::KVX_Control::KVX_FontStatic;
using KVX::KVX_Control::KVX_ListCtrlEx;
using KVX::KVX_Frame::FromLocalPath;
using KVX::KVX_Frame::PageImageList;
using Ombrelic::MessageRequest;
namespace Looks = Ombrelic::PageControlLooks;
namespace Bitmaps = Ombrelic::ResourceId;

const QString kTitle = QStringLiteral("Vistolan");
const QString kTitleTm = QStringLiteral("Vistolan™");
const QString kSaved = QStringLiteral("변경 이미지 저장완료!");

// Style flags of the two notes: not bold.
constexpr unsigned kNoteFlags = KVX_FontStatic::PlainLabel;
// A closed drop-down list is one line high; the template's height is that of the open list.
constexpr int kClosedComboHeight = 21;

void SetupSlider(QSlider* slider, int nMax, int nPage, int nPos)
{
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setRange(0, nMax);
    slider->setSingleStep(1);
    slider->setPageStep(nPage);
    slider->setValue(nPos);
}

} // namespace

CSubAdjustDlg::CSubAdjustDlg(QWidget* parent, Ombrelic::ImageDecoder& decoder,
                             std::uint64_t cacheBytes)
    : KVX_PopupBase(kTemplateId, parent), m_worker(this)
{
    setObjectName(QStringLiteral("CSubAdjustDlg"));
    CreateControls(decoder, cacheBytes);
    SetupInitialStates();
    m_pProgressDlg = new CMetaDelInfoDlg(this);
    m_pProgressDlg->setWindowTitle(QStringLiteral("전체이미지 변경생성"));
}

CSubAdjustDlg::~CSubAdjustDlg()
{
    // The worker decodes the listed pictures and drives the progress window: it goes first. Then
    // the progress window; the image list with its store and the controls go with the widget.
    m_worker.Stop();
    delete m_pProgressDlg;
    m_pProgressDlg = nullptr;
}

void CSubAdjustDlg::CreateControls(Ombrelic::ImageDecoder& decoder, std::uint64_t cacheBytes)
{
    // The controls of the page's 8-point template ("MS Shell Dlg").
    setFont(KVX::KVX_Draw::MakeLogicalFont(QStringLiteral("MS Shell Dlg"), -11));
    const KVX::KVX_Frame::TemplateControls controls(this, kTemplateId);

    // Created in the template's order, which is also their stacking order: each group box lies
    // under the controls it frames.
    auto place = [&controls](QWidget* widget, int id) { return controls.Place(widget, id); };
    auto group = [&controls](int id) { return controls.Group(id, QColor(255, 255, 255)); };
    auto button = [&controls](int id, int bitmapId, const QRect& rect) {
        return controls.Button(id, bitmapId, rect);
    };
    auto label = [&controls](int id, const QColor& colour,
                             unsigned flags =
                                 KVX::KVX_Frame::TemplateControls::kDefaultLabelFlags) {
        return controls.Label(id, colour, flags);
    };
    auto value = [&](int id) {
        KVX_FontStatic* text = label(id, Looks::kValueText);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        return text;
    };
    auto checkBox = [&](int id) {
        auto* box = new KVX_CheckBoxEx(this);
        box->setText(place(box, id));
        Looks::SetupCheckBox(box);
        return box;
    };
    auto combo = [&](int id, std::initializer_list<const char*> items) {
        auto* box = new CCJFlatComboBox(this);
        place(box, id);
        box->resize(box->width(), kClosedComboHeight);
        for (const char* item : items)
            box->addItem(QString::fromUtf8(item));
        return box;
    };
    auto slider = [&](int id, int nMax, int nPage, int nPos) {
        auto* bar = new QSlider(this);
        place(bar, id);
        SetupSlider(bar, nMax, nPage, nPos);
        return bar;
    };
    const std::initializer_list<const char*> counts = {"1장", "2장", "3장", "4장", "5장"};

    m_grpImages = group(1006);
    m_stcBatchNote = label(1032, Looks::kValueText, kNoteFlags);
    m_btnAddImage = button(1015, Bitmaps::kAddImageBitmap, QRect(393, 32, 80, 26));
    m_listImages = new KVX_ListCtrlEx(this);
    place(m_listImages, 1014);
    Looks::SetupImageListColumns(m_listImages);
    m_chkBatchRotate = checkBox(1050);
    m_chkBatchFlip = checkBox(1051);
    m_btnDeleteSelected = button(1016, Bitmaps::kDeleteSelectedBitmap, QRect(17, 442, 110, 26));
    m_btnDeleteAll = button(1017, Bitmaps::kDeleteAllBitmap, QRect(143, 442, 110, 26));
    m_cmbBatchCount = combo(1049, counts);
    m_btnGenerateAll = button(1048, Bitmaps::kGenerateAllBitmap, QRect(355, 442, 120, 26));
    m_stcPathLabel = label(1027, Looks::kLabelText);
    m_stcPath = label(1028, Looks::kValueText);
    m_grpSettings = group(1007);
    m_stcSavePathLabel = label(1008, Looks::kLabelText);
    m_editSavePath = new QLineEdit(this);
    place(m_editSavePath, 1009);
    m_saveFolder.Show(m_editSavePath);
    m_btnSetPath = button(1010, Bitmaps::kSetPathBitmap, QRect(811, 32, 70, 26));
    m_grpAdjust = group(1043);
    m_stcGammaLabel = label(1012, Looks::kLabelText);
    m_sldGamma = slider(1038, Ombrelic::kToneSliderMax, 5, Ombrelic::kToneSliderDefault);
    m_stcGamma = value(1018);
    m_stcBrightnessLabel = label(1019, Looks::kLabelText);
    m_sldBrightness = slider(1039, Ombrelic::kToneSliderMax, 5, Ombrelic::kToneSliderDefault);
    m_stcBrightness = value(1022);
    m_stcContrastLabel = label(1023, Looks::kLabelText);
    m_sldContrast = slider(1040, Ombrelic::kToneSliderMax, 5, Ombrelic::kToneSliderDefault);
    m_stcContrast = value(1024);
    m_chkRotate = new QCheckBox(this);
    place(m_chkRotate, 1047);
    m_stcRotateLabel = label(1030, Looks::kLabelText);
    m_sldAngle = slider(1045, Ombrelic::kAngleSliderMax, 3, Ombrelic::kAngleSliderDefault);
    m_stcAngle = value(1031);
    m_btnDefaults = button(1011, Bitmaps::kDefaultsBitmap, QRect(513, 232, 70, 26));
    m_chkAuto = checkBox(1041);
    m_stcCountLabel = label(1025, Looks::kLabelText);
    m_cmbAutoCount = combo(1042, counts);
    m_chkFlip = checkBox(1044);
    m_stcCropLabel = label(1026, Looks::kLabelText);
    m_cmbCrop = combo(1046, {"미사용", "1픽셀", "2픽셀", "3픽셀"});
    // A bordered static: a one-pixel frame with the preview inside it.
    auto* previewFrame = new QFrame(this);
    previewFrame->setGeometry(controls.RectOf(1021));
    previewFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    previewFrame->setLineWidth(1);
    m_preview = new CPreViewWnd(this);
    place(m_preview, 1021);
    m_preview->setGeometry(m_preview->geometry().adjusted(1, 1, -1, -1));
    m_renderer = Ombrelic::AdjustPreviewRenderer(m_preview->width(), m_preview->height());
    m_stcAutoNote = label(1029, Looks::kValueText, kNoteFlags);
    m_btnGenerate = button(1013, Bitmaps::kGenerateBitmap, QRect(806, 482, 90, 26));

    // Files dropped from a file manager onto the image list are added like picked ones.
    m_imageList = new PageImageList(this, m_listImages, decoder, cacheBytes);

    connect(m_btnAddImage, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnAddImage);
    connect(m_imageList, &PageImageList::Emptied, this, &CSubAdjustDlg::EmptyCurrentImage);
    connect(m_imageList, &PageImageList::ItemChanged, this, &CSubAdjustDlg::OnImageListItemChanged);
    for (QSlider* bar : {m_sldGamma, m_sldBrightness, m_sldContrast, m_sldAngle})
        connect(bar, &QSlider::valueChanged, this, [this, bar] { OnSliderScroll(bar); });
    connect(m_btnDefaults, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnDefaults);
    connect(m_chkRotate, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnRotateCheck);
    connect(m_stcRotateLabel, &KVX_FontStatic::clicked, this, &CSubAdjustDlg::OnRotateLabel);
    connect(m_btnGenerate, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnGenerate);
    connect(m_btnGenerateAll, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnGenerateAll);
    connect(m_btnDeleteSelected, &QAbstractButton::clicked, this,
            &CSubAdjustDlg::OnDeleteSelectedImage);
    connect(m_btnDeleteAll, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnDeleteAllImages);
    connect(m_btnSetPath, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnSetSavePath);
}

void CSubAdjustDlg::SetupInitialStates()
{
    ApplyState();
    m_cmbAutoCount->setCurrentIndex(2); // "3장"
    m_cmbBatchCount->setCurrentIndex(2);
    m_cmbCrop->setCurrentIndex(0); // "미사용"
}

void CSubAdjustDlg::ApplyState()
{
    const Ombrelic::AdjustPageEnables enables = m_state.Enables();
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_sldGamma, m_sldBrightness, m_sldContrast, m_btnDefaults})
        control->setEnabled(enables.bTone);
    m_sldAngle->setEnabled(enables.bAngle);
    m_cmbAutoCount->setEnabled(enables.bAutoCount);
    m_chkFlip->setEnabled(enables.bFlip);
    m_cmbCrop->setEnabled(enables.bCrop);
    for (KVX_ButtonEx* control :
         {m_btnAddImage, m_btnDeleteSelected, m_btnDeleteAll, m_btnGenerateAll, m_btnSetPath})
        control->setEnabled(enables.bCommands);
}

void CSubAdjustDlg::ApplyPreview(Ombrelic::AdjustPreviewAction action, bool bFlip)
{
    switch (action) {
    case Ombrelic::AdjustPreviewAction::None:
        break;
    case Ombrelic::AdjustPreviewAction::ShowSource:
        ShowCurrentPlain();
        break;
    case Ombrelic::AdjustPreviewAction::RenderPlain:
        ShowPreview(m_renderer.RenderPlain(bFlip));
        break;
    case Ombrelic::AdjustPreviewAction::Render:
        RequestPreview();
        break;
    }
}

Ombrelic::AdjustControlValues CSubAdjustDlg::ControlValues() const
{
    Ombrelic::AdjustControlValues values;
    values.bFlip = m_chkFlip->isChecked();
    values.bRotate = m_chkRotate->isChecked();
    values.nAnglePos = m_sldAngle->value();
    values.nCropIndex = m_cmbCrop->currentIndex();
    values.nGammaPos = m_sldGamma->value();
    values.nBrightnessPos = m_sldBrightness->value();
    values.nContrastPos = m_sldContrast->value();
    return values;
}

bool CSubAdjustDlg::event(QEvent* event)
{
    if (event->type() == KVX_CheckBoxEvent::EventType) {
        auto* toggled = static_cast<KVX_CheckBoxEvent*>(event);
        // A check box deleted before its event arrived has nothing more to say.
        if (toggled->sender() != nullptr)
            OnCheckBoxToggled(toggled->sender(), toggled->state());
        return true;
    }
    return KVX_PopupBase::event(event);
}

void CSubAdjustDlg::OnAddImage()
{
    m_imageList->AddPicked();
}

void CSubAdjustDlg::OnFilesDropped(const QStringList& paths)
{
    m_imageList->AddDropped(paths);
}

void CSubAdjustDlg::OnImageListItemChanged(int nItem)
{
    if (m_state.ImageSelected(nItem, Images().IsEmpty()) == Ombrelic::AdjustPreviewAction::None)
        return;
    m_stcPath->SetText(FromLocalPath(Images().GetAt(SelectedIndex()).strFilePath));
    ApplyState();
    // A file whose pixels turn out broken, or that went away since it was listed, cannot be
    // opened; a picture the preview cannot take is the preview's failure.
    switch (ShowCurrentPlain()) {
    case PlainShown::Shown:
        break;
    case PlainShown::NotDecoded:
        Ombrelic::ShowAppMessage(this, QStringLiteral("파일오픈 실패!"));
        break;
    case PlainShown::NotTaken:
        Ombrelic::ShowAppMessage(this, QStringLiteral("실패"));
        break;
    }
}

CSubAdjustDlg::PlainShown CSubAdjustDlg::ShowCurrentPlain()
{
    // A render still waiting was asked for with the previous image or the previous values.
    m_previewSlot.Take();
    if (Images().IsEmpty())
        return PlainShown::NotTaken;
    // Decoded at a scale that still fills the box; the copies decode the whole picture.
    const Ombrelic::SharedPicture picture = Images().PreviewPicture(
        Images().GetAt(SelectedIndex()),
        static_cast<unsigned>(std::max(m_preview->width(), m_preview->height())));
    if (!picture || !m_renderer.SetSource(picture->get())) {
        m_preview->Clear();
        return picture ? PlainShown::NotTaken : PlainShown::NotDecoded;
    }
    const Ombrelic::FreeImageBitmap plain = m_renderer.RenderPlain(false);
    return plain && m_preview->SetImage(FreeImage_GetInfo(plain.get()),
                                        FreeImage_GetBits(plain.get()))
               ? PlainShown::Shown
               : PlainShown::NotTaken;
}

void CSubAdjustDlg::ShowPreview(const Ombrelic::FreeImageBitmap& bitmap)
{
    // When the chain gave no bitmap or the box refuses it, the box holds nothing and shows white.
    if (!bitmap ||
        !m_preview->SetImage(FreeImage_GetInfo(bitmap.get()), FreeImage_GetBits(bitmap.get())))
        m_preview->Clear();
}

void CSubAdjustDlg::RequestPreview()
{
    // One render is queued at a time; notifications that come meanwhile only replace the values
    // it will take, so the preview never falls behind the slider by more than one render.
    if (!m_previewSlot.Post(Ombrelic::AdjustSettingsFromControls(ControlValues())))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (const std::optional<Ombrelic::AdjustSettings> settings = m_previewSlot.Take())
                ShowPreview(m_renderer.Render(*settings));
        },
        Qt::QueuedConnection);
}

void CSubAdjustDlg::OnSliderScroll(QSlider* slider)
{
    const int nPos = slider->value();
    if (slider == m_sldGamma)
        m_stcGamma->SetText(QString::number(nPos - Ombrelic::kToneSliderDefault));
    else if (slider == m_sldBrightness)
        m_stcBrightness->SetText(QString::number(nPos - Ombrelic::kToneSliderDefault));
    else if (slider == m_sldContrast)
        m_stcContrast->SetText(QString::number(nPos - Ombrelic::kToneSliderDefault));
    else if (slider == m_sldAngle)
        m_stcAngle->SetText(QString::number(nPos - Ombrelic::kAngleSliderDefault));
    ApplyPreview(m_state.SliderMoved(m_renderer.HasSource()), false);
}

void CSubAdjustDlg::OnCheckBoxToggled(KVX_CheckBoxEx* box, int nState)
{
    const bool bOn = nState != 0;
    if (box == m_chkAuto) {
        m_state.AutoToggled(bOn);
        ApplyState();
    } else if (box == m_chkFlip) {
        ApplyPreview(m_state.FlipToggled(m_renderer.HasSource()), bOn);
    } else if (box == m_chkBatchRotate) {
        m_bBatchRotate = bOn;
    } else if (box == m_chkBatchFlip) {
        m_bBatchFlip = bOn;
    }
}

void CSubAdjustDlg::OnDefaults()
{
    // Set without the sliders' notifications: putting them back is no slider move.
    for (QSlider* bar : {m_sldGamma, m_sldBrightness, m_sldContrast, m_sldAngle}) {
        const QSignalBlocker quiet(bar);
        bar->setValue(bar == m_sldAngle ? Ombrelic::kAngleSliderDefault
                                        : Ombrelic::kToneSliderDefault);
    }
    for (KVX_FontStatic* text : {m_stcGamma, m_stcBrightness, m_stcContrast, m_stcAngle})
        text->SetText(QStringLiteral("0"));
    m_chkRotate->setChecked(false);
    m_chkFlip->setChecked(false);
    m_cmbCrop->setCurrentIndex(0);
    // The preview source is made again from the current record and shown as it is.
    const Ombrelic::AdjustPreviewAction action = m_state.DefaultsPressed();
    ApplyState();
    ApplyPreview(action, false);
}

void CSubAdjustDlg::OnRotateCheck()
{
    m_state.RotateToggled(m_chkRotate->isChecked());
    ApplyState();
}

void CSubAdjustDlg::OnRotateLabel()
{
    m_chkRotate->setChecked(!m_chkRotate->isChecked());
    OnRotateCheck();
}

void CSubAdjustDlg::OnGenerate()
{
    if (!m_state.HasCurrentImage() || Images().IsEmpty()) {
        Ombrelic::ShowAppMessage(this, QStringLiteral("선택된 항목이 없습니다"));
        return;
    }
    // After the current row was deleted this is the record that moved into its place, or the
    // first one.
    const Ombrelic::_IMAGELIST& record = Images().GetAt(SelectedIndex());
    if (m_chkAuto->isChecked())
        GenerateAuto(record);
    else
        GenerateManual(record);
}

void CSubAdjustDlg::GenerateManual(const Ombrelic::_IMAGELIST& record)
{
    const Ombrelic::SharedPicture picture = Images().Picture(record);
    const Ombrelic::AdjustGenerateResult result = Ombrelic::GenerateAdjustedCopy(
        record, picture ? picture->get() : nullptr,
        Ombrelic::AdjustSettingsFromControls(ControlValues()), SavePath(), m_environment.clock);
    switch (result.outcome) {
    case Ombrelic::AdjustCopyOutcome::Saved:
        Ombrelic::ShowPageMessage(this, kSaved, kTitleTm, MessageRequest::Icon::None);
        break;
    case Ombrelic::AdjustCopyOutcome::NoBitmap:
        Ombrelic::ShowAppMessage(this, QStringLiteral("저장 실패"));
        break;
    case Ombrelic::AdjustCopyOutcome::SaveFailed:
        Ombrelic::ShowPageMessage(this, QStringLiteral("변경 이미지 저장실패!"), kTitleTm,
                                  MessageRequest::Icon::Stop);
        break;
    }
}

void CSubAdjustDlg::GenerateAuto(const Ombrelic::_IMAGELIST& record)
{
    // The flip and rotation are honoured as they stand, also while the flip check box is
    // disabled.
    const Ombrelic::AdjustControlValues values = ControlValues();
    Ombrelic::AutoVariantRequest request;
    request.bFlip = values.bFlip;
    request.bRotate = values.bRotate;
    request.dAngle = Ombrelic::AngleFromSlider(values.nAnglePos);
    request.nCopies = Ombrelic::VariantCopiesFromComboIndex(m_cmbAutoCount->currentIndex());
    const Ombrelic::SharedPicture picture = Images().Picture(record);
    const Ombrelic::AdjustRunCounts counts = Ombrelic::GenerateAutoVariants(
        record, picture ? picture->get() : nullptr, request, SavePath(), m_environment.clock);
    // Copies that could not be written are not passed over as success.
    if (counts.NotWritten() == 0)
        Ombrelic::ShowPageMessage(this, kSaved, kTitleTm, MessageRequest::Icon::None);
    else
        Ombrelic::ShowPageMessage(this,
                                  KVX::KVX_Frame::WithSaveFailures(kSaved, counts.NotWritten()),
                                  kTitleTm, MessageRequest::Icon::Exclamation);
}

void CSubAdjustDlg::OnGenerateAll()
{
    if (IsRunning())
        return;
    if (Images().IsEmpty()) {
        Ombrelic::ShowPageMessage(this, QStringLiteral("변경생성할 이미지가 없습니다"), kTitle,
                                  MessageRequest::Icon::Stop);
        return;
    }

    AdjustAutoWorker::UiCalls calls;
    calls.progress = KVX::KVX_Frame::ProgressDialogReport(m_pProgressDlg);
    calls.complete = [this](const Ombrelic::AdjustBatchResult& result) {
        const QString done = QStringLiteral("전체이미지에 대한 변경생성 작업이 완료 되었습니다");
        const int nNotWritten = result.counts.NotWritten();
        if (nNotWritten == 0)
            Ombrelic::ShowPageMessage(this, done, kTitleTm, MessageRequest::Icon::None);
        else
            Ombrelic::ShowPageMessage(this, KVX::KVX_Frame::WithSaveFailures(done, nNotWritten),
                                      kTitleTm, MessageRequest::Icon::Exclamation);
    };
    calls.finished = [this](const Ombrelic::AdjustBatchResult&) { SetRunning(false); };
    // The switches as the check boxes last reported them, read on the worker's thread.
    auto switches = [this] {
        return Ombrelic::AdjustBatchSwitches{m_bBatchRotate.load(), m_bBatchFlip.load()};
    };

    Ombrelic::AdjustBatchJob job;
    job.records = Ombrelic::SnapshotRecords(Images().Records());
    job.pictures = [&images = Images()](const Ombrelic::_IMAGELIST& record) {
        return images.Picture(record);
    };
    job.nCopies = Ombrelic::VariantCopiesFromComboIndex(m_cmbBatchCount->currentIndex());
    job.strSavePath = SavePath();
    if (m_worker.Start(std::move(job), std::move(calls), std::move(switches), m_environment))
        SetRunning(true);
}

void CSubAdjustDlg::SetRunning(bool bRunning)
{
    // The batch decodes the listed pictures through the store: no row may go meanwhile. The save
    // folder and a second batch wait too.
    m_state.RunningChanged(bRunning);
    ApplyState();
    m_imageList->SetLocked(bRunning);
}

void CSubAdjustDlg::OnDeleteSelectedImage()
{
    m_imageList->DeleteSelected(SelectedIndex());
}

void CSubAdjustDlg::OnDeleteAllImages()
{
    m_imageList->DeleteAll();
}

void CSubAdjustDlg::EmptyCurrentImage()
{
    // The path label keeps its text.
    m_state.ImagesEmptied();
    ApplyState();
    m_previewSlot.Take();
    m_renderer.Clear();
    m_preview->Clear();
}

void CSubAdjustDlg::OnSetSavePath()
{
    if (IsRunning())
        return;
    m_saveFolder.Pick(this);
}
