#pragma once

#include "forms.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace mvpda {

class Terminal;

// Menus open screens of other modules by form name; each module registers the screens it has.
using ScreenOpener = std::function<void(Terminal&)>;
void RegisterScreen(const QString& formName, ScreenOpener opener);
// Every registered form name, in the order of registering.
QStringList RegisteredScreens();
// False when no module has registered that screen.
bool OpenScreen(Terminal& terminal, const QString& formName);
// OpenScreen for a button of the operator's: a screen no module has tells so instead of doing
// nothing. False in that case.
bool OpenMenuScreen(Terminal& terminal, const QString& formName);

// Shows the open form of that name, or a new one that lives until it closes. `prepare` runs
// before the form is shown (title, mode of a lookup).
template <class TScreen>
void OpenForm(Terminal& terminal, const QString& name,
              const std::function<void(TScreen&)>& prepare = {}) {
    if (auto* open = qobject_cast<TScreen*>(FindOpenForm(name))) {
        if (prepare)
            prepare(*open);
        ShowForm(open);
        return;
    }
    TScreen form(terminal);
    if (prepare)
        prepare(form);
    ShowForm(&form);
}

} // namespace mvpda
