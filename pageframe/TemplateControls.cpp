/*
 * Builds a page's widgets from one dialog template, loaded once in the constructor. Group, Button
 * and Label each create a widget on the page, send it through Place for its object name, rectangle
 * and text, and then apply the shared look from PageControlLooks. The template is optional: when
 * it is missing or lacks an id, a widget is still returned, named but without template text or
 * geometry, so callers get no null pointer.
 */
#include "pageframe/TemplateControls.h"

#include <QWidget>

#include "controls/CXPGroupBox.h"
#include "controls/KVX_ButtonEx.h"
#include "controls/KVX_FontStatic.h"
#include "pageframe/PageControlLooks.h"
#include "res/ResourceLoader.h"

namespace KVX::KVX_Frame
{

TemplateControls::TemplateControls(QWidget* page, int templateId)
    : m_page(page), m_template(Ombrelic::LoadDialogTemplate(templateId))
{
}

const std::vector<Ombrelic::DialogControl>& TemplateControls::Rows() const
{
    // Static, so the reference returned for a missing template outlives the call; otherwise it
    // points into m_template and lasts as long as this object.
    static const std::vector<Ombrelic::DialogControl> kNoRows;
    return m_template ? m_template->controls : kNoRows;
}

QRect TemplateControls::RectOf(int id) const
{
    const Ombrelic::DialogControl* control = m_template ? m_template->FindControl(id) : nullptr;
    if (control == nullptr)
        return QRect();
    const Ombrelic::PixelRect r = m_template->ControlRectInPixels(*control);
    return QRect(r.x, r.y, r.width, r.height);
}

QString TemplateControls::Place(QWidget* widget, int id) const
{
    // Named before the look-up, so a widget the template does not know can still be found by its
    // id: 1001 becomes "1001".
    widget->setObjectName(QString::number(id));
    const Ombrelic::DialogControl* control = m_template ? m_template->FindControl(id) : nullptr;
    if (control == nullptr)
        return QString();
    widget->setGeometry(RectOf(id));
    return QString::fromStdString(control->text);
}

KVX::KVX_Control::CXPGroupBox* TemplateControls::Group(int id, const QColor& background) const
{
    auto* box = new KVX::KVX_Control::CXPGroupBox(m_page);
    box->setTitle(Place(box, id));
    Ombrelic::PageControlLooks::SetupGroupBox(box, background);
    return box;
}

KVX::KVX_Control::KVX_ButtonEx* TemplateControls::Button(const Ombrelic::DialogControl& row) const
{
    auto* button = new KVX::KVX_Control::KVX_ButtonEx(m_page);
    button->setText(Place(button, row.id)); // with a strip, the label is painted into it
    if (row.strip) {
        // The strip's rectangle is used as it stands, without the ControlRectInPixels conversion
        // that RectOf applies.
        const Ombrelic::PixelRect& r = row.strip->rect;
        Ombrelic::PageControlLooks::SetupCommandButton(button, row.strip->bitmapId,
                                                       QRect(r.x, r.y, r.width, r.height));
    }
    return button;
}

KVX::KVX_Control::KVX_ButtonEx* TemplateControls::Button(int id) const
{
    const Ombrelic::DialogControl* row = m_template ? m_template->FindControl(id) : nullptr;
    // There is no row to hand to the other overload, so only the name is set, as Place does for an
    // unknown id.
    if (row == nullptr) {
        auto* button = new KVX::KVX_Control::KVX_ButtonEx(m_page);
        button->setObjectName(QString::number(id));
        return button;
    }
    return Button(*row);
}

KVX::KVX_Control::KVX_FontStatic* TemplateControls::Label(int id, const QColor& colour,
                                                          unsigned flags) const
{
    auto* text = new KVX::KVX_Control::KVX_FontStatic(m_page);
    text->setText(Place(text, id));
    Ombrelic::PageControlLooks::SetupFontStatic(text, colour, flags);
    return text;
}

} // namespace KVX::KVX_Frame
