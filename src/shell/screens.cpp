/*
 * Keeps a process-wide map from form name to opener, looked up without regard to case, plus the
 * first spelling of each name for listing. OpenMenuScreen reports an unregistered name in a
 * message box.
 */
#include "screens.h"

#include "dialogs.h"

#include <QHash>

namespace mvpda {

namespace {
QHash<QString, ScreenOpener>& registry() {
    static QHash<QString, ScreenOpener> screens;
    return screens;
}
// The names as registered; the registry holds them in lower case.
QStringList& registeredNames() {
    static QStringList names;
    return names;
}
} // namespace

void RegisterScreen(const QString& formName, ScreenOpener opener) {
    // Registering a name again in any case replaces its opener but keeps its first spelling and
    // place; "frmselect" after "FrmSelect" leaves "FrmSelect" listed.
    if (!registry().contains(formName.toLower()))
        registeredNames() << formName;
    registry().insert(formName.toLower(), std::move(opener));
}

QStringList RegisteredScreens() {
    return registeredNames();
}

bool OpenScreen(Terminal& terminal, const QString& formName) {
    const auto found = registry().constFind(formName.toLower());
    if (found == registry().constEnd())
        return false;
    (*found)(terminal);
    return true;
}

bool OpenMenuScreen(Terminal& terminal, const QString& formName) {
    if (OpenScreen(terminal, formName))
        return true;
    ShowMsg(QStringLiteral("사용할 수 없는 화면입니다."), false);
    return false;
}

} // namespace mvpda
