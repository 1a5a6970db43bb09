#include "app/COmbrelicDlg.h"

#include <memory>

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
#include "platform/ui/MessageBoxes.h"
#include "res/ResourceIds.h"
#include "res/ResourceLoader.h"
#include "updatecheck/UpdateCheck.h"

namespace
{

constexpr int kTabControlId = 1030;
constexpr int kMinimizeId = 1023;
constexpr int kCloseId = 1022;
constexpr int kTitleBandHeight = 40; // the red band of the background picture

COmbrelicDlg::Services DefaultServices(const Ombrelic::DeploymentSettings& settings)
{
    COmbrelicDlg::Services services;
    services.checkUpdate = [settings](std::string& ownVersion) {
        return Ombrelic::CheckUpdate(settings, ownVersion);
    };
    services.startDetached = [](const QString& program, const QStringList& args,
                                const QString& folder) {
        return QProcess::startDetached(program, args, folder);
    };
    // One sandboxed decoder serves every page. It lives with the services, which outlive the
    // pages: the window deletes them first.
    auto decoder = std::make_shared<Ombrelic::SandboxDecoder>();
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

COmbrelicDlg::COmbrelicDlg(const Ombrelic::DeploymentSettings& settings, QWidget* parent)
    : COmbrelicDlg(settings, DefaultServices(settings), parent)
{
}

COmbrelicDlg::COmbrelicDlg(const Ombrelic::DeploymentSettings& settings, Services services,
                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_settings(settings),
      m_services(std::move(services))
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
    for (auto** page : {&m_pMetaPage, &m_pSearchPage, &m_pAdjustPage}) {
        delete *page;
        *page = nullptr;
    }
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
    m_tabPages->SetCurSel(0);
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
    const QString updater = folder + QLatin1Char('/') + QString::fromStdString(m_settings.updater);
    if (m_services.startDetached)
        m_services.startDetached(updater, {QStringLiteral("Vistolan")}, folder);
}

void COmbrelicDlg::SetupControls()
{
    const auto tpl = Ombrelic::LoadDialogTemplate(Ombrelic::ResourceId::kMainTemplate);

    struct CaptionButton {
        KVX::KVX_Control::KVX_Button** button;
        int id;
        int bitmap;
        int x;
    };
    for (const CaptionButton& spec :
         {CaptionButton{&m_btnMinimize, kMinimizeId, Ombrelic::ResourceId::kMinimizeButtonBitmap,
                        895},
          CaptionButton{&m_btnClose, kCloseId, Ombrelic::ResourceId::kCloseButtonBitmap, 918}}) {
        auto* button = new KVX::KVX_Control::KVX_Button(this);
        button->setObjectName(QString::number(spec.id));
        button->SetStyle(4);
        button->SetHorizontal(true);
        button->SetBitmap(Ombrelic::LoadBitmapResource(spec.bitmap));
        // Moved with 22 x 22; the button keeps the size of one 20 x 20 frame.
        button->setGeometry(spec.x, 10, 22, 22);
        *spec.button = button;
    }
    connect(m_btnMinimize, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(m_btnClose, &QAbstractButton::clicked, this, &QWidget::close);

    m_tabPages = new CXPTabCtrl(this);
    m_tabPages->setObjectName(QString::number(kTabControlId));
    if (const auto* control = tpl ? tpl->FindControl(kTabControlId) : nullptr) {
        const Ombrelic::PixelRect rect = tpl->ControlRectInPixels(*control);
        m_tabPages->setGeometry(rect.x, rect.y, rect.width, rect.height);
    } else {
        m_tabPages->setGeometry(12, 114, 924, 562);
    }
    m_tabPages->SetImageList(Ombrelic::LoadBitmapResource(Ombrelic::ResourceId::kTabImagesBitmap),
                             15, QColor(255, 0, 255));
    m_tabPages->SetItemSize(QSize(100, 24));
    connect(m_tabPages, &CXPTabCtrl::selChanged, this, &COmbrelicDlg::OnTabChanged);
}

void COmbrelicDlg::CreatePages()
{
    struct PageSpec {
        KVX::KVX_Frame::KVX_PopupBase** member;
        const char* text;
        int image;
    };
    const PageSpec pages[] = {
        {&m_pSearchPage, "이미지 수집", 1},
        {&m_pMetaPage, "메타태그 삭제", 2},
        {&m_pAdjustPage, "이미지 변경", 3},
    };
    for (int i = 0; i < 3; ++i) {
        KVX::KVX_Frame::KVX_PopupBase* page =
            m_services.makePage ? m_services.makePage(i, m_tabPages) : nullptr;
        *pages[i].member = page;
        // A page that could not be made gets no tab and no place in the collection.
        if (page == nullptr)
            continue;
        page->setGeometry(8, 30, 904, 518);
        const int index = m_forms.AddForm(page);
        m_tabPages->InsertItem(index, QString::fromUtf8(pages[i].text), pages[i].image);
        m_tabPages->SetCurSel(index);
        m_forms.ShowForm(index);
    }
}

void COmbrelicDlg::OnTabChanged(int index)
{
    m_forms.ShowForm(index);
}

void COmbrelicDlg::CreateSystemMenu()
{
    m_pSystemMenu = new QMenu(this);
    QAction* restore =
        m_pSystemMenu->addAction(QStringLiteral("복원(&R)"), this, &QWidget::showNormal);
    QAction* move = m_pSystemMenu->addAction(QStringLiteral("이동(&M)"), this, [this] {
        if (windowHandle() != nullptr)
            windowHandle()->startSystemMove();
    });
    QAction* minimize =
        m_pSystemMenu->addAction(QStringLiteral("최소화(&N)"), this, &QWidget::showMinimized);
    m_pSystemMenu->addAction(QStringLiteral("닫기(&C)\tAlt+F4"), this, &QWidget::close);
    m_pSystemMenu->addSeparator();
    m_pSystemMenu->addAction(QStringLiteral("Ombrelic 정보(&A)..."), this,
                             &COmbrelicDlg::ShowAbout);
    connect(m_pSystemMenu, &QMenu::aboutToShow, this, [this, restore, move, minimize] {
        const bool minimized = isMinimized();
        restore->setEnabled(minimized);
        move->setEnabled(!minimized);
        minimize->setEnabled(!minimized);
    });

    auto* altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    altSpace->setContext(Qt::WindowShortcut);
    connect(altSpace, &QShortcut::activated, this,
            [this] { m_pSystemMenu->popup(mapToGlobal(QPoint(0, 0))); });
}

void COmbrelicDlg::ShowAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void COmbrelicDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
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
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void COmbrelicDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void COmbrelicDlg::mouseReleaseEvent(QMouseEvent* event)
{
    m_bDragging = false;
    QWidget::mouseReleaseEvent(event);
}

void COmbrelicDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // The title band stands in for a caption: its right click opens the system menu.
    if (event->pos().y() < kTitleBandHeight && childAt(event->pos()) == nullptr) {
        m_pSystemMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    QWidget::contextMenuEvent(event);
}
