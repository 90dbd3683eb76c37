// Hangul, two-set (dubeolsik) order; the shift page holds the double consonants and ㅒ ㅖ.
import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Components
import "../../keys"

KeyboardLayoutLoader {
    function createInputMethod() {
        return Qt.createQmlObject(
            'import QtQuick; import QtQuick.VirtualKeyboard.Plugins; HangulInputMethod {}',
            parent, "hangul")
    }
    sharedLayouts: ["symbols"]
    sourceComponent: InputContext.shiftActive ? shifted : plain

    Component {
        id: plain
        KeyboardLayout {
            keyWeight: 160
            KeyboardRow {
                Key { text: "ㅂ" }
                Key { text: "ㅈ" }
                Key { text: "ㄷ" }
                Key { text: "ㄱ" }
                Key { text: "ㅅ" }
                Key { text: "ㅛ" }
                Key { text: "ㅕ" }
                Key { text: "ㅑ" }
                Key { text: "ㅐ" }
                Key { text: "ㅔ" }
            }
            KeyboardRow {
                FillerKey { weight: 80 }
                Key { text: "ㅁ" }
                Key { text: "ㄴ" }
                Key { text: "ㅇ" }
                Key { text: "ㄹ" }
                Key { text: "ㅎ" }
                Key { text: "ㅗ" }
                Key { text: "ㅓ" }
                Key { text: "ㅏ" }
                Key { text: "ㅣ" }
                FillerKey { weight: 80 }
            }
            KeyboardRow {
                ShiftKey { weight: 240 }
                Key { text: "ㅋ" }
                Key { text: "ㅌ" }
                Key { text: "ㅊ" }
                Key { text: "ㅍ" }
                Key { text: "ㅠ" }
                Key { text: "ㅜ" }
                Key { text: "ㅡ" }
                BackspaceKey { weight: 240 }
            }
            BottomRow {}
        }
    }
    Component {
        id: shifted
        KeyboardLayout {
            keyWeight: 160
            KeyboardRow {
                Key { text: "ㅃ" }
                Key { text: "ㅉ" }
                Key { text: "ㄸ" }
                Key { text: "ㄲ" }
                Key { text: "ㅆ" }
                Key { text: "ㅛ" }
                Key { text: "ㅕ" }
                Key { text: "ㅑ" }
                Key { text: "ㅒ" }
                Key { text: "ㅖ" }
            }
            KeyboardRow {
                FillerKey { weight: 80 }
                Key { text: "ㅁ" }
                Key { text: "ㄴ" }
                Key { text: "ㅇ" }
                Key { text: "ㄹ" }
                Key { text: "ㅎ" }
                Key { text: "ㅗ" }
                Key { text: "ㅓ" }
                Key { text: "ㅏ" }
                Key { text: "ㅣ" }
                FillerKey { weight: 80 }
            }
            KeyboardRow {
                ShiftKey { weight: 240 }
                Key { text: "ㅋ" }
                Key { text: "ㅌ" }
                Key { text: "ㅊ" }
                Key { text: "ㅍ" }
                Key { text: "ㅠ" }
                Key { text: "ㅜ" }
                Key { text: "ㅡ" }
                BackspaceKey { weight: 240 }
            }
            BottomRow {}
        }
    }
}
