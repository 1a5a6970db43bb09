/*
 * Drives the page that previews tone, rotation, flip and crop changes and writes changed copies of
 * one listed image or of the whole list. Handlers report what happened to m_state, whose answers
 * ApplyState turns into enabled controls and ApplyPreview into drawing. Slider moves go through
 * m_previewSlot to a queued render by m_renderer, while single copies are made directly in the
 * click handler. The batch runs on m_worker, which reports back to the user-interface thread, and
 * SetRunning brackets it. Controls must exist before they are named, connected or given their
 * first state, which fixes the order in the constructor.
 */
#include "adjust/ui/CSubAdjustDlg.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include <FreeImage.h>
#include <QCheckBox>
#include <QFrame>
#include <QSlider>

#include "adjust/AdjustAutoVariants.h"
#include "adjust/AdjustGenerate.h"
#include "controls/AccessibleControls.h"
#include "controls/CCJFlatComboBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_CheckBoxEvent.h"
#include "controls/KVX_CheckBoxEx.h"
#include "controls/KVX_FontStatic.h"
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

namespace
{

using KVX::KVX_Control::CCJFlatComboBox;
using KVX::KVX_Control::KVX_ButtonEx;
using KVX::KVX_Control::KVX_CheckBoxEvent;
using KVX::KVX_Control::KVX_CheckBoxEx;
using KVX::KVX_Control::KVX_FontStatic;
using KVX::KVX_Frame::TemplateControls;
using Ombrelic::MessageRequest;
namespace Id = Ombrelic::ControlId;
namespace Looks = Ombrelic::PageControlLooks;

const QString kTitle = QStringLiteral("Vistolan");
const QString kTitleTm = QStringLiteral("Vistolan™");
const QString kSaved = QStringLiteral("변경 이미지 저장완료!");

// This page's group boxes have white captions.
const QColor kGroupBack(255, 255, 255);
// The position in this list matters, not the text: OnGenerateAll and GenerateAuto hand the combo
// box's index to VariantCopiesFromComboIndex. Index 2, the initial choice, is the entry "3장".
const std::initializer_list<const char*> kCounts = {"1장", "2장", "3장", "4장", "5장"};

// Style flags of the two notes: not bold.
constexpr unsigned kNoteFlags = KVX_FontStatic::PlainLabel;
// A closed drop-down list is one line high; the template's height is that of the open list.
constexpr int kClosedComboHeight = 21;

// Creates a horizontal slider running from 0 to nMax at the template's place. The range is set
// before the value because Qt clamps a value to the range in force, and a new slider's range ends
// at 99. The handlers are connected later, so the starting value triggers no preview.
QSlider* Slider(const TemplateControls& controls, QWidget* page, int id, int nMax, int nPage,
                int nPos)
{
    auto* slider = new QSlider(page);
    controls.Place(slider, id);
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setRange(0, nMax);
    slider->setSingleStep(1);
    slider->setPageStep(nPage);
    slider->setValue(nPos);
    return slider;
}

// Slider positions start at 0, so a signed tone value is stored shifted: kToneSliderDefault is the
// neutral position, and OnSliderScroll subtracts it again for display.
QSlider* ToneSlider(const TemplateControls& controls, QWidget* page, int id)
{
    return Slider(controls, page, id, Ombrelic::kToneSliderMax, 5, Ombrelic::kToneSliderDefault);
}

// A slider's value: centred.
KVX_FontStatic* ValueText(const TemplateControls& controls, int id)
{
    KVX_FontStatic* text = controls.Label(id, Looks::kValueText);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return text;
}

// Place positions the box and also returns the template's text for that id, which becomes the
// caption.
KVX_CheckBoxEx* CheckBox(const TemplateControls& controls, QWidget* page, int id)
{
    auto* box = new KVX_CheckBoxEx(page);
    box->setText(controls.Place(box, id));
    Looks::SetupCheckBox(box);
    return box;
}

CCJFlatComboBox* Combo(const TemplateControls& controls, QWidget* page, int id,
                       std::initializer_list<const char*> items)
{
    auto* box = new CCJFlatComboBox(page);
    controls.Place(box, id);
    // This has to follow Place, which gives the box its size from the template.
    box->resize(box->width(), kClosedComboHeight);
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    return box;
}

} // namespace

// The page's own widgets; the image-list half is the panel's.
struct CSubAdjustDlg::Controls {
    // The pointers are null until CreatePageControl meets the template row with their id. The rest
    // of the page uses them without checking, so a row missing from the template would leave a
    // null pointer to be dereferenced. The struct does not own the widgets; those created here are
    // children of the page, and Qt deletes them with it.
    KVX_CheckBoxEx* chkBatchRotate = nullptr;
    KVX_CheckBoxEx* chkBatchFlip = nullptr;
    CCJFlatComboBox* cmbBatchCount = nullptr;
    KVX_ButtonEx* btnGenerateAll = nullptr;
    QSlider* sldGamma = nullptr;
    KVX_FontStatic* stcGamma = nullptr;
    QSlider* sldBrightness = nullptr;
    KVX_FontStatic* stcBrightness = nullptr;
    QSlider* sldContrast = nullptr;
    KVX_FontStatic* stcContrast = nullptr;
    // A plain QCheckBox, unlike the other check boxes: it reports through its clicked signal and
    // not through KVX_CheckBoxEvent, and its caption is the separate label stcRotateLabel.
    QCheckBox* chkRotate = nullptr;
    KVX_FontStatic* stcRotateLabel = nullptr;
    QSlider* sldAngle = nullptr;
    KVX_FontStatic* stcAngle = nullptr;
    KVX_ButtonEx* btnDefaults = nullptr;
    KVX_CheckBoxEx* chkAuto = nullptr;
    CCJFlatComboBox* cmbAutoCount = nullptr;
    KVX_CheckBoxEx* chkFlip = nullptr;
    CCJFlatComboBox* cmbCrop = nullptr;
    CPreViewWnd* preview = nullptr;
    KVX_ButtonEx* btnGenerate = nullptr;
};

// CreateControls must run before everything below it, since the slider loop, ConnectControls and
// SetupInitialStates all dereference pointers that CreatePageControl fills in. m_worker is also
// passed to the panel, which shares it with OnGenerateAll.
CSubAdjustDlg::CSubAdjustDlg(QWidget* parent, Ombrelic::ImageDecoder& decoder,
                             std::uint64_t cacheBytes)
    : KVX_PopupBase(kTemplateId, parent), m_controls(std::make_unique<Controls>()), m_worker(this),
      m_panel(this, *this, m_worker, Ombrelic::SettingsDocument::Adjust(),
              QStringLiteral("전체이미지 변경생성"))
{
    setObjectName(QStringLiteral("CSubAdjustDlg"));
    m_panel.CreateControls(kGroupBack, decoder, cacheBytes);
    KVX::KVX_Frame::NameControls(this,
                                 {{Id::kGammaLabel, Id::kGamma},
                                  {Id::kBrightnessLabel, Id::kBrightness},
                                  {Id::kContrastLabel, Id::kContrast},
                                  {Id::kRotateLabel, Id::kRotate},
                                  {Id::kAutoCountLabel, Id::kAutoCount},
                                  {Id::kCropLabel, Id::kCrop}},
                                 {{Id::kAngle, "회전 각도"},
                                  {Id::kBatchCount, "전체이미지 자동생성 갯수"},
                                  {Id::kAdjustPreview, "이미지 미리보기"}});
    // The sliders tell a screen reader the values the texts beside them show.
    for (QSlider* slider :
         {m_controls->sldGamma, m_controls->sldBrightness, m_controls->sldContrast})
        KVX::KVX_Control::SetShownValueOffset(slider, Ombrelic::kToneSliderDefault);
    KVX::KVX_Control::SetShownValueOffset(m_controls->sldAngle, Ombrelic::kAngleSliderDefault);
    ConnectControls();
    SetupInitialStates();
}

// Defined here because Controls is complete only in this file, and the unique_ptr holding it needs
// the complete type to delete it.
CSubAdjustDlg::~CSubAdjustDlg() = default;

CPreViewWnd* CSubAdjustDlg::Preview() const
{
    return m_controls->preview;
}

// Creates the widget for one template row and stores its pointer if the page needs it later. Ids
// without a case are ignored. A new control needs a case here, and a field in Controls if other
// methods are to reach it.
void CSubAdjustDlg::CreatePageControl(const TemplateControls& controls,
                                      const Ombrelic::DialogControl& row)
{
    Controls& c = *m_controls;
    const int id = row.id;
    switch (id) {
    case Id::kAdjustGroup:
        controls.Group(id, kGroupBack);
        break;
    case Id::kBatchNote:
    case Id::kAutoNote:
        controls.Label(id, Looks::kValueText, kNoteFlags);
        break;
    case Id::kGammaLabel:
    case Id::kBrightnessLabel:
    case Id::kContrastLabel:
    case Id::kAutoCountLabel:
    case Id::kCropLabel:
        controls.Label(id, Looks::kLabelText);
        break;
    case Id::kRotateLabel:
        // Kept, unlike the other captions, because a click on it toggles the rotation check box.
        c.stcRotateLabel = controls.Label(id, Looks::kLabelText);
        break;
    case Id::kBatchRotate:
        c.chkBatchRotate = CheckBox(controls, this, id);
        break;
    case Id::kBatchFlip:
        c.chkBatchFlip = CheckBox(controls, this, id);
        break;
    case Id::kAuto:
        c.chkAuto = CheckBox(controls, this, id);
        break;
    case Id::kFlip:
        c.chkFlip = CheckBox(controls, this, id);
        break;
    case Id::kBatchCount:
        c.cmbBatchCount = Combo(controls, this, id, kCounts);
        break;
    case Id::kAutoCount:
        c.cmbAutoCount = Combo(controls, this, id, kCounts);
        break;
    case Id::kCrop:
        c.cmbCrop = Combo(controls, this, id, {"미사용", "1픽셀", "2픽셀", "3픽셀"});
        break;
    case Id::kGenerateAll:
        c.btnGenerateAll = controls.Button(row);
        break;
    case Id::kDefaults:
        c.btnDefaults = controls.Button(row);
        break;
    case Id::kGenerate:
        c.btnGenerate = controls.Button(row);
        break;
    case Id::kGamma:
        c.sldGamma = ToneSlider(controls, this, id);
        break;
    case Id::kBrightness:
        c.sldBrightness = ToneSlider(controls, this, id);
        break;
    case Id::kContrast:
        c.sldContrast = ToneSlider(controls, this, id);
        break;
    case Id::kAngle:
        c.sldAngle =
            Slider(controls, this, id, Ombrelic::kAngleSliderMax, 3, Ombrelic::kAngleSliderDefault);
        break;
    case Id::kGammaValue:
        c.stcGamma = ValueText(controls, id);
        break;
    case Id::kBrightnessValue:
        c.stcBrightness = ValueText(controls, id);
        break;
    case Id::kContrastValue:
        c.stcContrast = ValueText(controls, id);
        break;
    case Id::kAngleValue:
        c.stcAngle = ValueText(controls, id);
        break;
    case Id::kRotate:
        c.chkRotate = new QCheckBox(this);
        controls.Place(c.chkRotate, id);
        break;
    case Id::kAdjustPreview: {
        // A bordered static: a one-pixel frame with the preview inside it.
        auto* previewFrame = new QFrame(this);
        previewFrame->setGeometry(controls.RectOf(id));
        previewFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
        previewFrame->setLineWidth(1);
        // Created after the frame and with the same parent, so Qt stacks it above the frame.
        c.preview = new CPreViewWnd(this);
        controls.Place(c.preview, id);
        // One pixel is taken off each side so that the frame's line stays visible: a template box
        // 200 pixels wide leaves a preview of 198.
        c.preview->setGeometry(c.preview->geometry().adjusted(1, 1, -1, -1));
        // The renderer is built for the inner size, so this must come after the geometry was
        // reduced.
        m_renderer = Ombrelic::AdjustPreviewRenderer(c.preview->width(), c.preview->height());
        break;
    }
    default:
        break;
    }
}

void CSubAdjustDlg::ConnectControls()
{
    const Controls& c = *m_controls;
    // The signal also fires when code changes a slider's value, so code that must not cause a
    // render has to block it, as OnDefaults does. The lambda copies the pointer, because the loop
    // variable is gone by the time it runs.
    for (QSlider* bar : {c.sldGamma, c.sldBrightness, c.sldContrast, c.sldAngle})
        connect(bar, &QSlider::valueChanged, this, [this, bar] { OnSliderScroll(bar); });
    connect(c.btnDefaults, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnDefaults);
    // The clicked signal comes from the user's action and not from setChecked, so code that
    // changes the box must inform m_state itself.
    connect(c.chkRotate, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnRotateCheck);
    connect(c.stcRotateLabel, &KVX_FontStatic::clicked, this, &CSubAdjustDlg::OnRotateLabel);
    connect(c.btnGenerate, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnGenerate);
    connect(c.btnGenerateAll, &QAbstractButton::clicked, this, &CSubAdjustDlg::OnGenerateAll);
}

// The combo boxes have no handler attached: their indexes are read when a preview or a copy needs
// them, so setting them here starts nothing.
void CSubAdjustDlg::SetupInitialStates()
{
    ApplyState();
    m_controls->cmbAutoCount->setCurrentIndex(2); // "3장"
    m_controls->cmbBatchCount->setCurrentIndex(2);
    m_controls->cmbCrop->setCurrentIndex(0); // "미사용"
}

// Copies the enabled states computed by m_state to the widgets and decides nothing itself. It has
// to be called after a change of m_state that may affect them, otherwise the page keeps showing
// the old ones.
void CSubAdjustDlg::ApplyState()
{
    const Ombrelic::AdjustPageEnables enables = m_state.Enables();
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_controls->sldGamma, m_controls->sldBrightness,
                                         m_controls->sldContrast, m_controls->btnDefaults})
        control->setEnabled(enables.bTone);
    m_controls->sldAngle->setEnabled(enables.bAngle);
    m_controls->cmbAutoCount->setEnabled(enables.bAutoCount);
    m_controls->chkFlip->setEnabled(enables.bFlip);
    m_controls->cmbCrop->setEnabled(enables.bCrop);
    m_controls->btnGenerateAll->setEnabled(enables.bCommands);
}

// Carries out the preview step chosen by m_state. The flip argument counts only for RenderPlain; a
// full render reads the flip check box through ControlValues, so callers such as OnSliderScroll
// can pass false without losing the flip.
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

// Collects raw slider positions and combo indexes, not the signed numbers shown beside the
// sliders. AdjustSettingsFromControls and AngleFromSlider do the conversion, so nothing may be
// subtracted here.
Ombrelic::AdjustControlValues CSubAdjustDlg::ControlValues() const
{
    Ombrelic::AdjustControlValues values;
    values.bFlip = m_controls->chkFlip->isChecked();
    values.bRotate = m_controls->chkRotate->isChecked();
    values.nAnglePos = m_controls->sldAngle->value();
    values.nCropIndex = m_controls->cmbCrop->currentIndex();
    values.nGammaPos = m_controls->sldGamma->value();
    values.nBrightnessPos = m_controls->sldBrightness->value();
    values.nContrastPos = m_controls->sldContrast->value();
    return values;
}

bool CSubAdjustDlg::event(QEvent* event)
{
    // The type has to be compared before the cast, since static_cast does not verify what the
    // event really is. Events of this type count as handled even when their sender is gone.
    if (event->type() == KVX_CheckBoxEvent::EventType) {
        auto* toggled = static_cast<KVX_CheckBoxEvent*>(event);
        // A check box deleted before its event arrived has nothing more to say.
        if (toggled->sender() != nullptr)
            OnCheckBoxToggled(toggled->sender(), toggled->state());
        return true;
    }
    return KVX_PopupBase::event(event);
}

void CSubAdjustDlg::OnImageListItemChanged(int nItem)
{
    // m_state hears of the selection first and may answer that there is nothing to show; then the
    // path, the controls and the preview stay as they are.
    if (m_state.ImageSelected(nItem, Images().IsEmpty()) == Ombrelic::AdjustPreviewAction::None)
        return;
    m_panel.ShowPath(Images().GetAt(SelectedIndex()));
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

// Loads the selected record into the renderer and shows it without tone changes, rotation or flip.
// The result tells a picture that could not be decoded from one that was decoded but not accepted,
// so that OnImageListItemChanged can choose its message; ApplyPreview ignores it.
CSubAdjustDlg::PlainShown CSubAdjustDlg::ShowCurrentPlain()
{
    // A render still waiting was asked for with the previous image or the previous values.
    m_previewSlot.Take();
    if (Images().IsEmpty())
        return PlainShown::NotTaken;
    // Decoded at a scale that still fills the box; the copies decode the whole picture.
    const Ombrelic::SharedPicture picture =
        Images().PreviewPicture(Images().GetAt(SelectedIndex()),
                                static_cast<unsigned>(std::max(m_controls->preview->width(),
                                                               m_controls->preview->height())));
    // The order matters: without a picture SetSource is not called, and the test of picture inside
    // the branch then tells which of the two steps failed.
    if (!picture || !m_renderer.SetSource(picture->get())) {
        m_controls->preview->Clear();
        return picture ? PlainShown::NotTaken : PlainShown::NotDecoded;
    }
    const Ombrelic::FreeImageBitmap plain = m_renderer.RenderPlain(false);
    return plain && m_controls->preview->SetImage(FreeImage_GetInfo(plain.get()),
                                                  FreeImage_GetBits(plain.get()))
               ? PlainShown::Shown
               : PlainShown::NotTaken;
}

void CSubAdjustDlg::ShowPreview(const Ombrelic::FreeImageBitmap& bitmap)
{
    // When the chain gave no bitmap or the box refuses it, the box holds nothing and shows white.
    if (!bitmap || !m_controls->preview->SetImage(FreeImage_GetInfo(bitmap.get()),
                                                  FreeImage_GetBits(bitmap.get())))
        m_controls->preview->Clear();
}

// Asks for a full render with the current control values without drawing at once. If three slider
// moves arrive before the event loop gets to the queued call, the first queues it, the other two
// replace the waiting settings, and a single render uses the third.
void CSubAdjustDlg::RequestPreview()
{
    // One render is queued at a time; notifications that come meanwhile only replace the values
    // it will take, so the preview never falls behind the slider by more than one render.
    if (!m_previewSlot.Post(Ombrelic::AdjustSettingsFromControls(ControlValues())))
        return;
    // The page is the context object, so Qt drops the queued call if the page is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The slot is empty when ShowCurrentPlain or EmptyCurrentImage took the settings
            // meanwhile; the call then draws nothing, and no outdated picture replaces the new
            // one.
            if (const std::optional<Ombrelic::AdjustSettings> settings = m_previewSlot.Take())
                ShowPreview(m_renderer.Render(*settings));
        },
        Qt::QueuedConnection);
}

// Shows the distance from the neutral position: three steps above the default reads 3, two steps
// below reads -2. The text is updated even without a source image; whether a render follows is
// decided by m_state.
void CSubAdjustDlg::OnSliderScroll(QSlider* slider)
{
    const int nPos = slider->value();
    if (slider == m_controls->sldGamma)
        m_controls->stcGamma->SetText(QString::number(nPos - Ombrelic::kToneSliderDefault));
    else if (slider == m_controls->sldBrightness)
        m_controls->stcBrightness->SetText(QString::number(nPos - Ombrelic::kToneSliderDefault));
    else if (slider == m_controls->sldContrast)
        m_controls->stcContrast->SetText(QString::number(nPos - Ombrelic::kToneSliderDefault));
    else if (slider == m_controls->sldAngle)
        m_controls->stcAngle->SetText(QString::number(nPos - Ombrelic::kAngleSliderDefault));
    ApplyPreview(m_state.SliderMoved(m_renderer.HasSource()), false);
}

// Receives the toggles of the KVX check boxes; the rotation box goes through OnRotateCheck. The
// two batch switches are only copied to atomic members, because the worker reads them on its own
// thread, where touching a widget is not allowed.
void CSubAdjustDlg::OnCheckBoxToggled(KVX_CheckBoxEx* box, int nState)
{
    const bool bOn = nState != 0;
    if (box == m_controls->chkAuto) {
        m_state.AutoToggled(bOn);
        ApplyState();
    } else if (box == m_controls->chkFlip) {
        ApplyPreview(m_state.FlipToggled(m_renderer.HasSource()), bOn);
    } else if (box == m_controls->chkBatchRotate) {
        m_bBatchRotate = bOn;
    } else if (box == m_controls->chkBatchFlip) {
        m_bBatchFlip = bOn;
    }
}

// Puts the manual settings back to neutral and shows the selected image plain. The automatic check
// box and both copy counts keep their values.
void CSubAdjustDlg::OnDefaults()
{
    // Set without the sliders' notifications: putting them back is no slider move.
    for (QSlider* bar : {m_controls->sldGamma, m_controls->sldBrightness, m_controls->sldContrast,
                         m_controls->sldAngle}) {
        // Blocks one slider per pass and unblocks it at the end of the pass. Unblocked, up to four
        // valueChanged signals would run OnSliderScroll, each able to ask for a render.
        const QSignalBlocker quiet(bar);
        bar->setValue(bar == m_controls->sldAngle ? Ombrelic::kAngleSliderDefault
                                                  : Ombrelic::kToneSliderDefault);
    }
    // Written by hand because OnSliderScroll, which normally sets these texts, does not run while
    // the signals are blocked.
    for (KVX_FontStatic* text : {m_controls->stcGamma, m_controls->stcBrightness,
                                 m_controls->stcContrast, m_controls->stcAngle})
        text->SetText(QStringLiteral("0"));
    // This emits no clicked signal, so OnRotateCheck does not run; m_state learns of the reset
    // from DefaultsPressed below.
    m_controls->chkRotate->setChecked(false);
    m_controls->chkFlip->setChecked(false);
    m_controls->cmbCrop->setCurrentIndex(0);
    // The preview source is made again from the current record and shown as it is.
    const Ombrelic::AdjustPreviewAction action = m_state.DefaultsPressed();
    ApplyState();
    ApplyPreview(action, false);
}

// Updates the enabled controls only. The preview is not redrawn here; a later render picks the
// check box up through ControlValues.
void CSubAdjustDlg::OnRotateCheck()
{
    m_state.RotateToggled(m_controls->chkRotate->isChecked());
    ApplyState();
}

void CSubAdjustDlg::OnRotateLabel()
{
    m_controls->chkRotate->setChecked(!m_controls->chkRotate->isChecked());
    // Called directly because setChecked emits no clicked signal.
    OnRotateCheck();
}

void CSubAdjustDlg::OnGenerate()
{
    // Both conditions are needed: the state may know no current image while rows exist, and GetAt
    // needs a row to return.
    if (!m_state.HasCurrentImage() || Images().IsEmpty()) {
        Ombrelic::ShowAppMessage(this, QStringLiteral("선택된 항목이 없습니다"));
        return;
    }
    // After the current row was deleted this is the record that moved into its place, or the
    // first one.
    const Ombrelic::_IMAGELIST& record = Images().GetAt(SelectedIndex());
    if (m_controls->chkAuto->isChecked())
        GenerateAuto(record);
    else
        GenerateManual(record);
}

void CSubAdjustDlg::GenerateManual(const Ombrelic::_IMAGELIST& record)
{
    // Fetched through Picture and not taken from the preview, whose source is decoded only to the
    // size of the box. The local variable keeps the picture alive while the copy is made from its
    // raw pointer; a picture that is not available is passed on as null.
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

// Makes the chosen number of automatic copies of one record. Only the flip, the rotation and the
// angle are taken from the page; the tone and crop values that ControlValues also collects are not
// used.
void CSubAdjustDlg::GenerateAuto(const Ombrelic::_IMAGELIST& record)
{
    // The flip and rotation are honoured as they stand, also while the flip check box is
    // disabled.
    const Ombrelic::AdjustControlValues values = ControlValues();
    Ombrelic::AutoVariantRequest request;
    request.bFlip = values.bFlip;
    request.bRotate = values.bRotate;
    request.dAngle = Ombrelic::AngleFromSlider(values.nAnglePos);
    request.nCopies =
        Ombrelic::VariantCopiesFromComboIndex(m_controls->cmbAutoCount->currentIndex());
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

// Prepares a job from the page and hands it to the worker. Whatever comes from a widget or the
// save folder is read here, on the user-interface thread, and stays fixed for the whole run.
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
    calls.progress = KVX::KVX_Frame::ProgressDialogReport(ProgressDialog());
    // Runs on the user-interface thread, so it may open a message box. The batch waits for it to
    // return.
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
        // Read again for every copy, so a switch changed during the run affects the copies still
        // to come, whereas the copy count is fixed at the start.
        return Ombrelic::AdjustBatchSwitches{m_bBatchRotate.load(), m_bBatchFlip.load()};
    };

    Ombrelic::AdjustBatchJob job;
    job.records = Ombrelic::SnapshotRecords(Images().Records());
    // The lambda holds a reference to the page's image list and calls it from the worker, so the
    // list must outlive the run.
    job.pictures = [&images = Images()](const Ombrelic::_IMAGELIST& record) {
        return images.Picture(record);
    };
    job.nCopies = Ombrelic::VariantCopiesFromComboIndex(m_controls->cmbBatchCount->currentIndex());
    job.strSavePath = SavePath();
    // Start returns false while a batch is active, and the page is then not marked as running.
    // Marking it after the start is early enough: the finished call is queued to this same thread
    // and cannot run before this method returns.
    if (m_worker.Start(std::move(job), std::move(calls), std::move(switches), m_environment))
        SetRunning(true);
}

// OnGenerateAll calls this with true and the finished callback with false. The state is changed
// before ApplyState because the enabled controls are computed from it.
void CSubAdjustDlg::SetRunning(bool bRunning)
{
    // The batch decodes the listed pictures through the store: no row may go meanwhile. The save
    // folder and a second batch wait too.
    m_state.RunningChanged(bRunning);
    ApplyState();
    m_panel.SetRunning(bRunning);
}

// Brings the page to the condition without an image. Besides clearing the box it discards waiting
// settings and the renderer's source, because a render already queued could otherwise draw the
// removed image again.
void CSubAdjustDlg::EmptyCurrentImage()
{
    // The path label keeps its text.
    m_state.ImagesEmptied();
    ApplyState();
    m_previewSlot.Take();
    m_renderer.Clear();
    m_controls->preview->Clear();
}
