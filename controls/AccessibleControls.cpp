/*
 * Gives screen readers and other accessibility clients a tab control whose tabs appear as
 * children, and sliders that report the number shown to the user instead of their raw position.
 * Once InstallAccessibleControls has registered Factory, Qt calls it when an object's interface is
 * first requested, and Factory wraps the widget in the matching class. The tab control makes its
 * tab interfaces on demand and shares their lifetime through Qt's accessibility cache. The slider
 * offset travels as a property on the slider itself, so the page that sets it and the interface
 * that reads it never meet.
 */
#include "controls/AccessibleControls.h"

#include <memory>
#include <vector>

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include "controls/CXPTabCtrl.h"

namespace KVX::KVX_Control
{

namespace
{

// SetShownValueOffset writes this property and AccessibleOffsetSlider::Offset reads it, so both
// must use the same key.
const char* const kOffsetProperty = "ombrelicShownValueOffset";

class AccessibleTabControl;

// One tab of the tab control: not a widget of its own.
class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface
{
  public:
    AccessibleTab(AccessibleTabControl* parent, CXPTabCtrl* tabs, int index)
        : m_parent(parent), m_tabs(tabs), m_index(index)
    {
    }

    // False once the control is gone or has fewer tabs than this index. The interface stays bound
    // to the position, not to a particular tab: after a removal it describes whichever tab now
    // stands there.
    bool isValid() const override { return m_tabs != nullptr && m_index < m_tabs->GetItemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_tabs->GetItemText(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        // GetItemRect is in the control's own coordinates, while accessibility clients expect
        // screen coordinates, so the corner is mapped and the size kept.
        if (!isValid())
            return {};
        const QRect local = m_tabs->GetItemRect(m_index);
        return QRect(m_tabs->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        // Keyboard focus belongs to the whole control, so the selected tab stands in for it and
        // reports focus while the control has it.
        if (isValid() && m_tabs->GetCurSel() == m_index) {
            state.selected = true;
            state.focused = m_tabs->hasFocus();
        }
        return state;
    }
    // Qt finds the action interface only through this cast; without it the press action would not
    // be offered.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            m_tabs->SelectByUser(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // A plain pointer is enough because the parent's destructor deletes its tab interfaces; m_tabs
    // can go null by itself when the widget is destroyed.
    AccessibleTabControl* m_parent;
    QPointer<CXPTabCtrl> m_tabs;
    int m_index;
};

// The tab control: its tabs first, then the pages and any other child widget.
class AccessibleTabControl : public QAccessibleWidget
{
  public:
    explicit AccessibleTabControl(CXPTabCtrl* tabs)
        : QAccessibleWidget(tabs, QAccessible::PageTabList)
    {
    }
    // The cache owns the registered tab interfaces, so they are deleted by id here; left behind,
    // they would keep a dangling m_parent.
    ~AccessibleTabControl() override
    {
        for (QAccessible::Id id : m_tabIds)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        return Tabs()->GetItemCount() + static_cast<int>(ChildWidgets().size());
    }
    // Tabs take the first indexes and child widgets follow. With 3 tabs and 2 widgets, index 2 is
    // the last tab, 3 is widgets[0], and 5 gives null. childCount and indexOfChild must keep the
    // same numbering.
    QAccessibleInterface* child(int index) const override
    {
        const int tabs = Tabs()->GetItemCount();
        if (index < 0)
            return nullptr;
        if (index < tabs)
            return Tab(index);
        const QList<QWidget*> widgets = ChildWidgets();
        return index - tabs < widgets.size()
                   ? QAccessible::queryAccessibleInterface(widgets[index - tabs])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < Tabs()->GetItemCount(); ++i) {
            // Looks only at tab interfaces already made: one that was never made cannot be the
            // child being asked about, so nothing is created here.
            if (i < static_cast<int>(m_tabIds.size()) &&
                QAccessible::accessibleInterface(m_tabIds[static_cast<std::size_t>(i)]) == child)
                return i;
        }
        const QList<QWidget*> widgets = ChildWidgets();
        for (qsizetype i = 0; i < widgets.size(); ++i) {
            if (child != nullptr && child->object() == widgets[i])
                return Tabs()->GetItemCount() + static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        return Tabs()->hasFocus() && Tabs()->GetCurSel() >= 0 ? Tab(Tabs()->GetCurSel())
                                                              : QAccessibleWidget::focusChild();
    }

  private:
    CXPTabCtrl* Tabs() const { return static_cast<CXPTabCtrl*>(widget()); }
    // Direct children only, hidden ones included, so a page that is not showing still counts.
    QList<QWidget*> ChildWidgets() const
    {
        return Tabs()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
    // The tab's interface, made once and kept (the accessibility cache holds it by id).
    QAccessibleInterface* Tab(int index) const
    {
        // Fills every gap up to the index so that position i in m_tabIds always belongs to tab i:
        // asking for tab 2 first makes 0, 1 and 2. Entries are not removed when tabs go; isValid
        // covers those.
        while (static_cast<int>(m_tabIds.size()) <= index) {
            auto* tab = new AccessibleTab(const_cast<AccessibleTabControl*>(this), Tabs(),
                                          static_cast<int>(m_tabIds.size()));
            m_tabIds.push_back(QAccessible::registerAccessibleInterface(tab));
        }
        return QAccessible::accessibleInterface(m_tabIds[static_cast<std::size_t>(index)]);
    }

    mutable std::vector<QAccessible::Id> m_tabIds;
};

// Defined after AccessibleTabControl because the call, like the pointer conversion in parent(),
// needs the complete type.
QWindow* AccessibleTab::window() const
{
    return m_parent->window();
}

QAccessibleInterface* AccessibleTab::parent() const
{
    return m_parent;
}

// A slider that reports the value its page shows.
class AccessibleOffsetSlider : public QAccessibleWidget, public QAccessibleValueInterface
{
  public:
    explicit AccessibleOffsetSlider(QSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(Shown(Slider()->value()));
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        // Other requests go to the base class, so the interfaces it offers, such as actions,
        // remain available.
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return Shown(Slider()->value()); }
    // The reverse of Shown. With a range of 0 to 200 and an offset of 100, clients see -100 to
    // 100, and setting -30 moves the slider to 70. QSlider clamps results outside its range.
    void setCurrentValue(const QVariant& value) override
    {
        Slider()->setValue(value.toInt() + Offset());
    }
    QVariant maximumValue() const override { return Shown(Slider()->maximum()); }
    QVariant minimumValue() const override { return Shown(Slider()->minimum()); }
    // A step is a difference between two values, so the offset does not apply.
    QVariant minimumStepSize() const override { return Slider()->singleStep(); }

  private:
    QSlider* Slider() const { return static_cast<QSlider*>(widget()); }
    int Offset() const { return Slider()->property(kOffsetProperty).toInt(); }
    int Shown(int position) const { return position - Offset(); }
};

// Qt calls this with the object's class name and then those of its base classes until an interface
// comes back. Returning null passes the request on; matching the name as well as the cast leaves a
// subclass open to a more specific factory first.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    if (auto* tabs = qobject_cast<CXPTabCtrl*>(object);
        tabs != nullptr && className == QLatin1String("CXPTabCtrl"))
        return new AccessibleTabControl(tabs);
    // Every slider: its offset is read when asked (0 when none is set), so one made before its
    // page set the offset still reports the shown value.
    if (auto* slider = qobject_cast<QSlider*>(object);
        slider != nullptr && className == QLatin1String("QSlider"))
        return new AccessibleOffsetSlider(slider);
    return nullptr;
}

} // namespace

// The static initialiser runs once, so repeated calls are harmless. Call this before interfaces
// are requested, because Qt keeps using an interface it has already cached for an object.
void InstallAccessibleControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

// Takes the name from the label's text at the time of the call, so a later text change needs
// another call. Trimming after each removed colon handles spaces too: "Gamma :" becomes "Gamma".
void NameByLabel(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    QString name = label->text().trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name = name.chopped(1).trimmed();
    field->setAccessibleName(name);
}

// The offset is the slider position that is shown as 0; larger positions read as positive and
// smaller ones as negative.
void SetShownValueOffset(QSlider* slider, int offset)
{
    slider->setProperty(kOffsetProperty, offset);
}

} // namespace KVX::KVX_Control
