/*
 * Writes the code, then the name, and only when both writes succeed reloads the settings and sets
 * DialogConfirmed.
 */
#include "choice.h"

#include "dialogs.h"
#include "terminal/terminal.h"

namespace mvpda {

bool StoreChoice(Terminal& terminal, const QString& codeKey, const QString& code,
                 const QString& nameKey, const QString& name) {
    // Because of the short-circuit, the name is not written when the code write fails.
    if (!terminal.WriteSetting(codeKey, code) || !terminal.WriteSetting(nameKey, name)) {
        ShowMsg(QStringLiteral("설정을 저장할 수 없습니다."), false);
        return false;
    }
    terminal.LoadSettings();
    terminal.shared().DialogConfirmed = true;
    return true;
}

} // namespace mvpda
