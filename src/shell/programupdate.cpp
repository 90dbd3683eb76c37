#include "programupdate.h"

#include "core/settings.h"
#include "core/wait.h"
#include "link/base/codes.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QWidget>

namespace mvpda {

namespace {
constexpr int WaitBeforeEndMs = 1000;
} // namespace

QUrl UpdatePageUrl(const SettingsRecord& settings) {
    if (!settings.update_url.trimmed().isEmpty())
        return QUrl::fromUserInput(settings.update_url.trimmed());
    QUrl page;
    page.setScheme(QStringLiteral("http"));
    page.setHost(settings.srv_ip.trimmed());
    page.setPort(codes::web::DefaultPort);
    page.setPath(codes::web::UpdatePage);
    return page;
}

void StartProgramUpdate(const SettingsRecord& settings, QWidget* menu) {
    // Whether a browser opened or not, the program ends: nothing is reported.
    QDesktopServices::openUrl(UpdatePageUrl(settings));
    // Nothing else may start while the program waits for its end.
    menu->setEnabled(false);
    Delay(WaitBeforeEndMs);
    menu->hide();
    // Not quit(): the main menu refuses the close that quit() asks of every window and asks its
    // end question instead.
    QCoreApplication::exit(0);
}

} // namespace mvpda
