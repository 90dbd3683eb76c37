/*
 * Reads the settings file into the global Settings, then writes the work mode into the L_mart_fg
 * label of each top-level widget named FrmMain.
 */
#include "loadsettings.h"

#include "core/paths.h"
#include "core/settings.h"

#include <QApplication>
#include <QLabel>

namespace mvpda {

void LoadSettings() {
    Settings = ReadSettings(NativePath(Paths().settingsFile));
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QLatin1String("FrmMain"))
            continue;
        if (auto* label = widget->findChild<QLabel*>(QStringLiteral("L_mart_fg")))
            label->setText(Settings.mart_fg ? QStringLiteral("마트용") : QStringLiteral("육가공"));
    }
}

} // namespace mvpda
