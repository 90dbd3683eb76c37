#pragma once

namespace mvpda {

// The on-screen keyboard (Qt Virtual Keyboard, Debian's qt6-virtualkeyboard-plugin): Hangul,
// English and digits, shown inside the screen being typed on, at its bottom, or at its top when
// the field typed into lies there. The scanner keeps typing into the focused field meanwhile.
//
// Called before the application object is created: the terminal then types through the
// keyboard. Without the call ShowSip does nothing and "입력키" says that there is no keyboard.
void UseSoftKeyboard();

// Whether the keyboard is shown.
bool SoftKeyboardVisible();

// "입력키": shows the keyboard when it is hidden and hides it when it is shown; says so in a
// message when the keyboard is not installed.
void ToggleSip();

} // namespace mvpda
