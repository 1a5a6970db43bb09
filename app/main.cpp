#include <QApplication>

#include "app/COmbrelicDlg.h"
#include "app/KoreanTranslations.h"
#include "app/SingleInstance.h"
#include "controls/LogicalFont.h"
#include "platform/DeploymentSettings.h"
#include "platform/PixelBufferReuse.h"
#include "platform/UserCacheFolder.h"

// Start-up: one copy at a time, then the main window, which may hand over to the updater.
int main(int argc, char* argv[])
{
    SingleInstance instance;
    if (!instance.Acquire())
        return 0; // another copy runs: end silently

    Ombrelic::KeepPixelBuffersForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ombrelic"));
    // Desktops tie the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(OMBRELIC_APP_ID));
    KVX::KVX_Draw::InstallFontSubstitutions();
    InstallKoreanTranslations(app);

    Ombrelic::DeploymentSettings settings =
        Ombrelic::LoadDeploymentSettings(Ombrelic::DeploymentSettingsPath());
    settings.cacheFolder = Ombrelic::UserCacheFolder();
    COmbrelicDlg window(settings);
    if (!window.OnInitDialog())
        return 0;
    window.show();
    return app.exec();
}
