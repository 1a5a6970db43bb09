#include <QApplication>
#include <QDir>
#include <QStringList>

#include "app/COmbrelicDlg.h"
#include "app/HandOver.h"
#include "app/KoreanTranslations.h"
#include "app/SingleInstance.h"
#include "app/StartArguments.h"
#include "controls/AccessibleControls.h"
#include "controls/LogicalFont.h"
#include "platform/DeploymentSettings.h"
#include "platform/PixelBufferReuse.h"
#include "platform/UserCacheFolder.h"

namespace
{

QStringList CommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

// Start-up: one copy at a time, then the main window, which may hand over to the updater. Files
// named on the command line are listed on the metadata page; a second start hands its files to
// the running copy, which lists them and comes to the front, and ends.
int main(int argc, char* argv[])
{
    const QStringList files = FilesFromArguments(CommandLine(argc, argv), QDir::currentPath());
    SingleInstance instance;
    if (!instance.Acquire()) {
        // Another copy runs: it takes the files; no window of this one, whatever it answers.
        HandOverMessage message{files, qEnvironmentVariable("XDG_ACTIVATION_TOKEN")};
        HandOver(instance.HandOverPath(), message);
        return 0;
    }

    Ombrelic::KeepPixelBuffersForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ombrelic"));
    // Desktops tie the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(OMBRELIC_APP_ID));
    KVX::KVX_Draw::InstallFontSubstitutions();
    KVX::KVX_Control::InstallAccessibleControls();
    InstallKoreanTranslations(app);

    Ombrelic::DeploymentSettings settings =
        Ombrelic::LoadDeploymentSettings(Ombrelic::DeploymentSettingsPath());
    settings.cacheFolder = Ombrelic::UserCacheFolder();
    COmbrelicDlg window(settings);
    if (!window.OnInitDialog())
        return 0;
    window.show();
    window.OpenFiles(files);

    HandOverServer handOver;
    QObject::connect(&handOver, &HandOverServer::Received, &window,
                     [&window](const HandOverMessage& message) {
                         window.OpenFiles(message.files);
                         window.BringToFront(message.activationToken);
                     });
    // Without the socket a second start still ends at once; it only cannot hand over.
    handOver.Listen(instance.HandOverPath());
    return app.exec();
}
