#pragma once

class QWidget;

namespace mvpda {

// For --quit-when-shown: once `window` has been shown and painted, the program prints one line
// ("shown") and ends with status 0. Lets a script time the start up to the main menu.
void QuitWhenShown(QWidget* window);

} // namespace mvpda
