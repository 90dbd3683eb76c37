// The last row of every page: digits and back, the language, space, closing the keyboard and
// Enter, which the screens take as a scan's Enter.
import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Components

KeyboardRow {
    SymbolModeKey {
        weight: 240
        displayText: keyboard.symbolMode ? "가/A" : "123"
    }
    ChangeLanguageKey { weight: 240 }
    SpaceKey { weight: 480 }
    HideKeyboardKey { weight: 240 }
    EnterKey { weight: 400 }
}
