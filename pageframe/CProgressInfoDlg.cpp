/*
 * Builds a modeless progress dialog from a dialog template. The constructor creates both controls
 * before it looks the template up, so SetRange and SetPos work even when none is found; only
 * title, size and placement are then left unset. User closing is stopped in two places, reject for
 * Escape and closeEvent for close requests, so the window goes away through hide().
 */
#include "pageframe/CProgressInfoDlg.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

#include "controls/LogicalFont.h"
#include "res/ControlIds.h"
#include "res/ResourceLoader.h"

namespace
{

using enum Ombrelic::ControlId::ProgressWindow;

// The object name is set even when the template lacks the id; only the geometry is then left
// alone.
void PlaceControl(QWidget* widget, int id, const Ombrelic::DialogTemplate& tpl)
{
    widget->setObjectName(QString::number(id));
    if (const Ombrelic::DialogControl* control = tpl.FindControl(id)) {
        const Ombrelic::PixelRect r = tpl.ControlRectInPixels(*control);
        widget->setGeometry(r.x, r.y, r.width, r.height);
    }
}

} // namespace

CProgressInfoDlg::CProgressInfoDlg(int templateId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(false);
    // The template's 8-point font.
    setFont(KVX::KVX_Draw::MakeLogicalFont(QStringLiteral("MS Shell Dlg"), -11));
    m_stcGroup = new QGroupBox(this);
    m_ctrlProgress = new QProgressBar(this);
    m_ctrlProgress->setTextVisible(false);
    m_ctrlProgress->setRange(0, 100);
    m_ctrlProgress->setValue(0);

    const auto tpl = Ombrelic::LoadDialogTemplate(templateId);
    if (!tpl)
        return;
    setWindowTitle(QString::fromStdString(tpl->title));
    const Ombrelic::PixelRect size = tpl->SizeInPixels();
    setFixedSize(size.width, size.height);
    PlaceControl(m_stcGroup, kProgressGroup, *tpl);
    if (const Ombrelic::DialogControl* group = tpl->FindControl(kProgressGroup))
        m_stcGroup->setTitle(QString::fromStdString(group->text));
    PlaceControl(m_ctrlProgress, kProgressBar, *tpl);
}

CProgressInfoDlg::~CProgressInfoDlg() = default;

void CProgressInfoDlg::CenterWindow()
{
    QRect area;
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner != nullptr && owner->isVisible() && !owner->isMinimized())
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    // Both frameGeometry and move() count the caption, so the whole window is centred: a 300 x 100
    // frame over a 1000 x 800 area at 0,0 lands at 350,350.
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void CProgressInfoDlg::SetRange(int nLower, int nUpper)
{
    m_ctrlProgress->setRange(nLower, nUpper);
}

void CProgressInfoDlg::SetPos(int nPos)
{
    m_ctrlProgress->setValue(nPos);
}

void CProgressInfoDlg::reject()
{
    // Escape must not end the window; the worker hides it when the run is over.
}

// An ignored close event keeps the window open; hide() sends none, so it still works.
void CProgressInfoDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
