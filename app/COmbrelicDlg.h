#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include "app/KVX_SubFormCollection.h"
#include "platform/DeploymentSettings.h"

class QMenu;
class CXPTabCtrl;
namespace KVX::KVX_Frame
{
class KVX_PopupBase;
}

// The captionless main window: background picture with the title band and the version text,
// its own minimise and close buttons, and the tab control that hosts the three tool pages.
// It can be dragged by any spot of its background, and Enter or Escape never close it.
class COmbrelicDlg : public QWidget
{
    Q_OBJECT
  public:
    // What the window reaches outside itself, replaceable by tests.
    struct Services {
        // Runs the update check; returns 1 when another version is published and stores the
        // program's own version text.
        std::function<int(std::string& ownVersion)> checkUpdate;
        // Starts a program detached; the result is not acted on.
        std::function<bool(const QString& program, const QStringList& args,
                           const QString& workingFolder)>
            startDetached;
        // Makes a page by tab index (0 search, 1 metadata, 2 variants) as a child of the tab
        // control; null when the page cannot be made.
        std::function<KVX::KVX_Frame::KVX_PopupBase*(int index, QWidget* tabControl)> makePage;
    };

    explicit COmbrelicDlg(const Ombrelic::DeploymentSettings& settings, QWidget* parent = nullptr);
    COmbrelicDlg(const Ombrelic::DeploymentSettings& settings, Services services,
                 QWidget* parent = nullptr);
    ~COmbrelicDlg() override;

    // Runs the start-up steps. False when the program handed over to the updater and must end.
    bool OnInitDialog();

    const QString& Version() const { return m_strVersion; }
    // Null until the start-up steps have made them.
    CXPTabCtrl* TabControl() const;
    KVX::KVX_Util::KVX_SubFormCollection& Forms() { return m_forms; }
    QMenu* SystemMenu() const;

    // Opens the about box (the system menu's last item).
    void ShowAbout();

    // Files handed to the program (its command line, a second start): the metadata page is shown
    // and lists them as picked files, with the same checks and messages. Nothing without files.
    void OpenFiles(const QStringList& files);
    // Brings the window to the front, restored when it was minimised; on Wayland the desktop's
    // activation token (handed over by a second start) lets it take the focus.
    void BringToFront(const QString& activationToken = QString());

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct Controls;

    void HandOverToUpdater();
    void SetupControls();
    void CreatePages();
    void CreateSystemMenu();
    void OnTabChanged(int index);

    Ombrelic::DeploymentSettings m_settings;
    Services m_services;
    QPixmap m_bmBack;
    QString m_strVersion = QStringLiteral("1,0,0,1");
    // The window's widgets and pages; Qt deletes them as its children, the pages excepted.
    std::unique_ptr<Controls> m_controls;
    KVX::KVX_Util::KVX_SubFormCollection m_forms;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
