#pragma once

#include <QWidget>

namespace KVX::KVX_Frame
{

// Base of every tool page: a child widget hosted in the main window's tab control. It paints
// itself and every label, group box and check box on it on white and never uses Enter or Escape
// (they travel up to the main window, which swallows them).
class KVX_PopupBase : public QWidget
{
    Q_OBJECT
  public:
    // The template id names the page's dialog template; the page lays out its controls from it.
    KVX_PopupBase(int templateId, QWidget* parent);

    int TemplateId() const { return m_nTemplateId; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int m_nTemplateId;
};

} // namespace KVX::KVX_Frame
