#pragma once

#include <QObject>
#include <QStringList>

class QDropEvent;
class QWidget;

// Lets a widget take files dropped from a file manager. Installed on the widget (for a list view:
// on its viewport), it accepts drags that carry local files while it is enabled and reports the
// dropped files' paths, in the drag's order. Everything else (no local file, disabled) is
// refused, so the cursor shows that the drop would do nothing.
class FileDropFilter : public QObject
{
    Q_OBJECT

  public:
    // Installs itself on target and makes target accept drops; owned by target.
    explicit FileDropFilter(QWidget* target);

    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsEnabled() const { return m_bEnabled; }

    // The local files a drop carries, in its order; other URLs are left out.
    static QStringList LocalFiles(const QDropEvent& event);

  signals:
    void FilesDropped(const QStringList& paths);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool m_bEnabled = true;
};
