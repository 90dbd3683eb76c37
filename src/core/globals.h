#pragma once

#include <QString>

namespace mvpda {

// Shared state through which the screens hand choices to each other.
inline QString Today;       // work date "yyyy-mm-dd"
inline QString PickedDate;  // date last confirmed in the date picker
inline QString ScreenTitle; // title for the next screen
inline QString StatusText;  // text of the last message
inline bool DialogConfirmed = false;
inline QString KeypadValue; // number confirmed on the keypad
inline QString WebItemCode; // item the web purchase-price lookup starts with

} // namespace mvpda
