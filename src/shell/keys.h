#pragma once

class QWidget;

namespace mvpda {

// Windows virtual-key codes the screens press.
inline constexpr int VK_BACK = 8;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_PERIOD = 190;

// Posts a key press and release of that virtual key to the focused widget, as if pressed.
void PressKey(int virtualKey);
// Hands a key press and release of that virtual key to `target` at once, as its own key (the
// screen sees it first, as it sees a pressed key). For a key that must reach a control right
// after a dialog closed, while the window system may not have given the screen the focus back.
void PressKeyIn(QWidget* target, int virtualKey);
// Shows or hides the on-screen keyboard (softkeyboard.h).
void ShowSip(bool visible);
// The handheld's task bar; nothing to hide on a desktop.
void ShowTaskBar(bool visible);

} // namespace mvpda
