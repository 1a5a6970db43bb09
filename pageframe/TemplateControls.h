#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QRect>
#include <QString>

#include "controls/KVX_FontStatic.h"
#include "res/DialogTemplate.h"

class QWidget;

namespace KVX::KVX_Control
{
class CXPGroupBox;
class KVX_ButtonEx;
} // namespace KVX::KVX_Control

namespace KVX::KVX_Frame
{

// Makes a page's controls from its dialog template: each control gets its id as object name and
// the template's rectangle in pixels, and the kinds every page has get the pages' common look.
// Controls are made in the template's order, which is also their stacking order.
class TemplateControls
{
  public:
    TemplateControls(QWidget* page, int templateId);

    // The template's rows in order; none when the template is missing.
    const std::vector<Ombrelic::DialogControl>& Rows() const;

    // Names and places a control made by the page; gives the template's text for it (empty
    // when the template has no such control).
    QString Place(QWidget* widget, int id) const;
    QRect RectOf(int id) const;

    KVX::KVX_Control::CXPGroupBox* Group(int id, const QColor& background) const;
    // The command button of a row: drawn from the row's strip at its pixel rectangle; a row
    // without a strip gives a plain button in the template's rectangle.
    KVX::KVX_Control::KVX_ButtonEx* Button(const Ombrelic::DialogControl& row) const;
    // The command button of the row with this id; a plain button when the template has none.
    KVX::KVX_Control::KVX_ButtonEx* Button(int id) const;
    KVX::KVX_Control::KVX_FontStatic* Label(int id, const QColor& colour,
                                            unsigned flags = kDefaultLabelFlags) const;

    static constexpr unsigned kDefaultLabelFlags = KVX::KVX_Control::KVX_FontStatic::BoldLabel;

  private:
    QWidget* m_page;
    std::optional<Ombrelic::DialogTemplate> m_template;
};

} // namespace KVX::KVX_Frame
