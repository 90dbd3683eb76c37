// The terminal's on-screen keyboard: Hangul, English and digits, laid out for the 240-pixel
// screen. The shell places it over the bottom (or the top) of the screen being typed on.
import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings

Item {
    id: root
    implicitHeight: panel.height

    InputPanel {
        id: panel
        objectName: "inputPanel"
        width: root.width
    }

    Component.onCompleted: {
        // Hangul first; the language key switches to English and back. Codes and names are
        // typed as they are: no word prediction, no capital letter at the start.
        VirtualKeyboardSettings.activeLocales = ["ko_KR", "en_US"]
        VirtualKeyboardSettings.locale = "ko_KR"
        VirtualKeyboardSettings.defaultInputMethodDisabled = true
        VirtualKeyboardSettings.handwritingModeDisabled = true
        VirtualKeyboardSettings.inputMethodHints = Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
    }
}
