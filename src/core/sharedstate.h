#pragma once

#include <QString>

namespace mvpda {

// What the screens hand to each other instead of passing parameters: the opener sets the title
// of the next screen and afterwards reads whether its dialog was confirmed; the date dialog
// changes the work date for every screen.
struct SharedState {
    QString Today;       // work date "yyyy-mm-dd"
    QString PickedDate;  // date last confirmed in the date picker
    QString ScreenTitle; // title for the next screen
    QString StatusText;  // text of the last message
    bool DialogConfirmed = false;
    QString KeypadValue; // number confirmed on the keypad
    QString WebItemCode; // item the web purchase-price lookup starts with
};

} // namespace mvpda
