#include "screens.h"

#include "dialogs.h"

#include <QHash>

namespace mvpda {

namespace {
QHash<QString, ScreenOpener>& registry() {
    static QHash<QString, ScreenOpener> screens;
    return screens;
}
} // namespace

void RegisterScreen(const QString& formName, ScreenOpener opener) {
    registry().insert(formName.toLower(), std::move(opener));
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
