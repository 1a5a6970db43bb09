/*
 * Finds a page's controls by numeric id and sets their accessible names, first from labels, then
 * from fixed texts.
 */
#include "pageframe/AccessibleNames.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include "controls/AccessibleControls.h"

namespace KVX::KVX_Frame
{

namespace
{

// Matches the id in decimal against the object name, as PlaceControl in CProgressInfoDlg sets it.
// Only direct children of type T count; otherwise the result is null.
template <typename T> T* Child(QWidget* page, int id)
{
    return page->findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

} // namespace

void NameControls(QWidget* page, std::initializer_list<std::pair<int, int>> labelled,
                  std::initializer_list<std::pair<int, const char*>> named)
{
    for (const auto& [labelId, fieldId] : labelled) {
        auto* label = Child<QLabel>(page, labelId);
        auto* field = Child<QWidget>(page, fieldId);
        if (label != nullptr && field != nullptr)
            KVX::KVX_Control::NameByLabel(label, field);
    }
    for (const auto& [id, name] : named) {
        if (auto* control = Child<QWidget>(page, id))
            control->setAccessibleName(QString::fromUtf8(name));
    }
}

} // namespace KVX::KVX_Frame
