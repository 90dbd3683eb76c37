#include "screens.h"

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

} // namespace mvpda
