#include "app/COmbrelicDlg.h"

#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QShortcut>
#include <QWindow>

#include "adjust/ui/CSubAdjustDlg.h"
#include "app/CAboutDlg.h"
#include "app/DrawTextWithFont.h"
#include "controls/CXPTabCtrl.h"
#include "controls/KVX_Button.h"
#include "decoder/SandboxDecoder.h"
#include "imagedown/ui/CSubImageDownDlg.h"
#include "metaclear/ui/CSubMetaClearDlg.h"
#include "pageframe/ImageListPage.h"
#include "platform/ui/MessageBoxes.h"
#include "res/ControlIds.h"
#include "res/ResourceIds.h"
#include "res/ResourceLoader.h"
#include "updatecheck/UpdateCheck.h"

namespace
{

using enum Ombrelic::ControlId::MainWindow;

constexpr int kTitleBandHeight = 40; // the red band of the background picture

COmbrelicDlg::Services DefaultServices(const Ombrelic::DeploymentSettings& settings)
{
    COmbrelicDlg::Services services;
    // Captures the settings by value, so the function stays usable after the reference passed to
    // DefaultServices is gone.
    services.checkUpdate = [settings](std::string& ownVersion) {
        return Ombrelic::CheckUpdate(settings, ownVersion);
    };
    // A detached process is not a child of this one, so the updater keeps running after the
    // program exits.
    services.startDetached = [](const QString& program, const QStringList& args,
                                const QString& folder) {
        return QProcess::startDetached(program, args, folder);
    };
    // One sandboxed decoder serves every page. It lives with the services, which outlive the
    // pages: the window deletes them first.
    auto decoder = std::make_shared<Ombrelic::SandboxDecoder>();
    // The index is the position in the page table of CreatePages, so both orders must change
    // together. The captured shared pointer keeps the decoder alive as long as this function or a
    // copy of it exists; the pages themselves get only a reference.
    services.makePage = [settings, decoder](int index,
                                            QWidget* tabControl) -> KVX::KVX_Frame::KVX_PopupBase* {
        switch (index) {
        case 0:
            return new CSubImageDownDlg(tabControl, *decoder, settings);
        case 1:
            return new CSubMetaClearDlg(tabControl, *decoder);
        case 2:
            return new CSubAdjustDlg(tabControl, *decoder);
        default:
            return nullptr;
        }
    };
    return services;
}

} // namespace

// The window's widgets, made by the start-up steps: the system menu, then the caption buttons,
// the tab control and the pages on it, in the order that is also the focus order.
struct COmbrelicDlg::Controls {
    QMenu* systemMenu = nullptr;
    KVX::KVX_Control::KVX_Button* minimize = nullptr;
    KVX::KVX_Control::KVX_Button* close = nullptr;
    CXPTabCtrl* tabs = nullptr;
    // Children of the tab control, deleted by the window; null where a page could not be made.
    KVX::KVX_Frame::KVX_PopupBase* searchPage = nullptr;
    KVX::KVX_Frame::KVX_PopupBase* metaPage = nullptr;
    int metaIndex = -1; // the metadata page's tab, -1 when it could not be made
    KVX::KVX_Frame::KVX_PopupBase* adjustPage = nullptr;
};

COmbrelicDlg::COmbrelicDlg(const Ombrelic::DeploymentSettings& settings, QWidget* parent)
    : COmbrelicDlg(settings, DefaultServices(settings), parent)
{
}

COmbrelicDlg::COmbrelicDlg(const Ombrelic::DeploymentSettings& settings, Services services,
                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_settings(settings),
      m_services(std::move(services)), m_controls(std::make_unique<Controls>())
{
    const auto tpl = Ombrelic::LoadDialogTemplate(Ombrelic::ResourceId::kMainTemplate);
    const Ombrelic::PixelRect size =
        tpl ? tpl->SizeInPixels() : Ombrelic::PixelRect{0, 0, 949, 688};
    setFixedSize(size.width, size.height);
    setWindowTitle(QStringLiteral("Ombrelic"));
    setWindowIcon(Ombrelic::LoadIconResource(128));
    setFocusPolicy(Qt::StrongFocus);
}

COmbrelicDlg::~COmbrelicDlg()
{
    // The pages go first, in the order metadata, search, variants, while the window still
    // exists; the collection only pointed at them.
    Controls& c = *m_controls;
    for (auto** page : {&c.metaPage, &c.searchPage, &c.adjustPage}) {
        delete *page;
        *page = nullptr;
    }
}

CXPTabCtrl* COmbrelicDlg::TabControl() const
{
    return m_controls->tabs;
}

QMenu* COmbrelicDlg::SystemMenu() const
{
    return m_controls->systemMenu;
}

bool COmbrelicDlg::OnInitDialog()
{
    CreateSystemMenu();

    std::string ownVersion;
    const int differs = m_services.checkUpdate ? m_services.checkUpdate(ownVersion) : 0;
    if (differs == 1) {
        HandOverToUpdater();
        return false;
    }

    m_bmBack = Ombrelic::LoadBitmapResource(Ombrelic::ResourceId::kMainBackgroundBitmap);
    m_strVersion =
        QString::fromStdString(ownVersion.empty() ? Ombrelic::GetFileVersionText() : ownVersion);
    SetupControls();
    CreatePages();
    m_controls->tabs->SetCurSel(0);
    m_forms.ShowForm(0);
    return true;
}

void COmbrelicDlg::HandOverToUpdater()
{
    hide();
    Ombrelic::MessageRequest request;
    request.text = QStringLiteral("업데이트 처리..");
    request.title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    Ombrelic::ShowMessage(request);

    const QString folder = QCoreApplication::applicationDirPath();
    // The updater setting is taken relative to the program's folder, which also becomes the
    // working folder of the new process.
    const QString updater = folder + QLatin1Char('/') + QString::fromStdString(m_settings.updater);
    if (m_services.startDetached)
        m_services.startDetached(updater, {QStringLiteral("Vistolan")}, folder);
}

void COmbrelicDlg::SetupControls()
{
    const auto tpl = Ombrelic::LoadDialogTemplate(Ombrelic::ResourceId::kMainTemplate);
    Controls& c = *m_controls;

    struct CaptionButton {
        KVX::KVX_Control::KVX_Button** button;
        int id;
        int bitmap;
        int x;
        const char* name; // what a screen reader says: the button shows only a picture
    };
    for (const CaptionButton& spec :
         {CaptionButton{&c.minimize, kMinimize, Ombrelic::ResourceId::kMinimizeButtonBitmap, 895,
                        "최소화"},
          CaptionButton{&c.close, kClose, Ombrelic::ResourceId::kCloseButtonBitmap, 918, "닫기"}}) {
        auto* button = new KVX::KVX_Control::KVX_Button(this);
        button->setObjectName(QString::number(spec.id));
        button->setAccessibleName(QString::fromUtf8(spec.name));
        button->SetStyle(4);
        button->SetHorizontal(true);
        button->SetBitmap(Ombrelic::LoadBitmapResource(spec.bitmap));
        // Moved with 22 x 22; the button keeps the size of one 20 x 20 frame.
        button->setGeometry(spec.x, 10, 22, 22);
        *spec.button = button;
    }
    connect(c.minimize, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(c.close, &QAbstractButton::clicked, this, &QWidget::close);

    c.tabs = new CXPTabCtrl(this);
    c.tabs->setObjectName(QString::number(kTabs));
    if (const auto* control = tpl ? tpl->FindControl(kTabs) : nullptr) {
        const Ombrelic::PixelRect rect = tpl->ControlRectInPixels(*control);
        c.tabs->setGeometry(rect.x, rect.y, rect.width, rect.height);
    } else {
        c.tabs->setGeometry(12, 114, 924, 562);
    }
    c.tabs->SetImageList(Ombrelic::LoadBitmapResource(Ombrelic::ResourceId::kTabImagesBitmap), 15,
                         QColor(255, 0, 255));
    c.tabs->SetItemSize(QSize(100, 24));
    c.tabs->setAccessibleName(QStringLiteral("페이지"));
    connect(c.tabs, &CXPTabCtrl::selChanged, this, &COmbrelicDlg::OnTabChanged);
    // Ctrl+Tab and Ctrl+PgDn go to the next page, Ctrl+Shift+Tab and Ctrl+PgUp to the previous
    // one, wherever the focus is, as in the desktop's tabbed windows.
    const auto step = [this](int by) {
        CXPTabCtrl* tabs = m_controls->tabs;
        const int count = tabs->GetItemCount();
        if (count > 0)
            tabs->SelectByUser(((tabs->GetCurSel() + by) % count + count) % count);
    };
    for (const auto& [keys, by] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [step, by = by] { step(by); });
    }
}

void COmbrelicDlg::CreatePages()
{
    Controls& c = *m_controls;
    struct PageSpec {
        KVX::KVX_Frame::KVX_PopupBase** member;
        const char* text;
        int image;
    };
    const PageSpec pages[] = {
        {&c.searchPage, "이미지 수집", 1},
        {&c.metaPage, "메타태그 삭제", 2},
        {&c.adjustPage, "이미지 변경", 3},
    };
    for (int i = 0; i < 3; ++i) {
        KVX::KVX_Frame::KVX_PopupBase* page =
            m_services.makePage ? m_services.makePage(i, c.tabs) : nullptr;
        *pages[i].member = page;
        // A page that could not be made gets no tab and no place in the collection.
        if (page == nullptr)
            continue;
        page->setGeometry(8, 30, 904, 518);
        const int index = m_forms.AddForm(page);
        if (pages[i].member == &c.metaPage)
            c.metaIndex = index;
        c.tabs->InsertItem(index, QString::fromUtf8(pages[i].text), pages[i].image);
        page->setAccessibleName(QString::fromUtf8(pages[i].text));
        c.tabs->SetCurSel(index);
        m_forms.ShowForm(index);
    }
}

void COmbrelicDlg::OpenFiles(const QStringList& files)
{
    Controls& c = *m_controls;
    auto* metaPage = dynamic_cast<KVX::KVX_Frame::ImageListPage*>(c.metaPage);
    if (files.isEmpty() || metaPage == nullptr)
        return;
    c.tabs->SetCurSel(c.metaIndex);
    m_forms.ShowForm(c.metaIndex);
    metaPage->AddFiles(files);
}

void COmbrelicDlg::BringToFront(const QString& activationToken)
{
    if (isMinimized())
        showNormal();
    raise();
    // Qt's Wayland window asks the compositor for the focus with the token of this variable.
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    activateWindow();
}

void COmbrelicDlg::OnTabChanged(int index)
{
    m_forms.ShowForm(index);
}

void COmbrelicDlg::CreateSystemMenu()
{
    auto* menu = new QMenu(this);
    m_controls->systemMenu = menu;
    QAction* restore = menu->addAction(QStringLiteral("복원(&R)"), this, &QWidget::showNormal);
    QAction* move = menu->addAction(QStringLiteral("이동(&M)"), this, [this] {
        if (windowHandle() != nullptr)
            windowHandle()->startSystemMove();
    });
    QAction* minimize =
        menu->addAction(QStringLiteral("최소화(&N)"), this, &QWidget::showMinimized);
    menu->addAction(QStringLiteral("닫기(&C)\tAlt+F4"), this, &QWidget::close);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Ombrelic 정보(&A)..."), this, &COmbrelicDlg::ShowAbout);
    connect(menu, &QMenu::aboutToShow, this, [this, restore, move, minimize] {
        const bool minimized = isMinimized();
        restore->setEnabled(minimized);
        move->setEnabled(!minimized);
        minimize->setEnabled(!minimized);
    });

    auto* altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    altSpace->setContext(Qt::WindowShortcut);
    connect(altSpace, &QShortcut::activated, this,
            [this, menu] { menu->popup(mapToGlobal(QPoint(0, 0))); });
}

void COmbrelicDlg::ShowAbout()
{
    // exec returns only when the box is closed, so the dialog can live on the stack.
    CAboutDlg about(this);
    about.exec();
}

void COmbrelicDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture goes first because it would otherwise cover the version text.
    if (!m_bmBack.isNull())
        painter.drawPixmap(0, 0, m_bmBack);
    const TextStyle style{QStringLiteral("돋움"), QColor(255, 255, 255), 11, 1};
    DrawTextWithFont(painter, 136, 15, 80, 10, style, QStringLiteral("Ver %1").arg(m_strVersion));
}

void COmbrelicDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape never close the window nor press a button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Accepting the key stops it from travelling on to a parent widget. Keys that a focused
        // child does not use arrive here as well.
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void COmbrelicDlg::mousePressEvent(QMouseEvent* event)
{
    // Only the bare background drags the window; controls and pages keep their clicks.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint()) != nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    if (windowHandle() != nullptr && windowHandle()->startSystemMove())
        return;
    // Platforms without a system move: follow the mouse ourselves.
    m_bDragging = true;
    // The offset from the window's corner to the cursor stays constant during the drag. A press at
    // (500, 320) on a window at (400, 300) gives (100, 20); a move to (510, 325) then puts the
    // window at (410, 305).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void COmbrelicDlg::mouseMoveEvent(QMouseEvent* event)
{
    // The button state is tested along with the flag, so a move with the left button up never
    // drags, even if its release went unseen.
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void COmbrelicDlg::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing any button ends the drag; after a system move the flag was never set.
    m_bDragging = false;
    QWidget::mouseReleaseEvent(event);
}

void COmbrelicDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // The title band stands in for a caption: its right click opens the system menu.
    if (event->pos().y() < kTitleBandHeight && childAt(event->pos()) == nullptr) {
        m_controls->systemMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    QWidget::contextMenuEvent(event);
}
