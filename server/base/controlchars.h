#pragma once

#include <QChar>

namespace mvpda::server {

// Characters that text from outside may hold and that must not act where the text is shown:
// direction controls turn the text around them (U+202E prints what follows backwards).
bool IsDirectionControl(QChar c);
// Control characters, line and paragraph separators, and direction controls.
bool IsControlCharacter(QChar c);

} // namespace mvpda::server
