#pragma once

#include <QString>

namespace mvpda {

class Terminal;

// Makes the chosen code and name the current ones (settings and loaded settings) and confirms
// the dialog. A settings file that cannot be written is said and nothing is chosen.
bool StoreChoice(Terminal& terminal, const QString& codeKey, const QString& code,
                 const QString& nameKey, const QString& name);

} // namespace mvpda
