// The keyboard's look on the 240 x 340 screen: four rows of 30 pixels, large Korean glyphs, and
// only the keys the terminal's layouts use (no word list, no pop-ups). The sizes are in pixels of
// that screen: the style's scale hint does not reach the keys in Qt 6.4.
import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Styles

KeyboardStyle {
    id: style

    readonly property color functionColor: "#9fb1c6"
    readonly property color pressedColor: "#f6c945"

    keyboardDesignWidth: 240
    keyboardDesignHeight: 124
    keyboardRelativeLeftMargin: 1 / 240
    keyboardRelativeRightMargin: 1 / 240
    keyboardRelativeTopMargin: 2 / 124
    keyboardRelativeBottomMargin: 2 / 124

    keyboardBackground: Rectangle {
        color: "#23364f"
    }

    // A key's face, and the text on it; inline components do not see the style's members.
    component Face: Rectangle {
        property Item key
        property color idle: "#f2f4f7"
        anchors.fill: parent
        anchors.margins: 1
        radius: 3
        color: key.pressed ? "#f6c945" : idle
        opacity: key.enabled ? 1 : 0.5
    }
    component Label: Text {
        anchors.centerIn: parent
        font.family: "NanumGothic"
        font.bold: true
        color: "#111111"
    }

    keyPanel: KeyPanel {
        Face {
            key: control
            Label {
                text: control.uppercased ? control.displayText.toUpperCase() : control.displayText
                // A Hangul letter alone (a jamo) fills only half of its font's square.
                font.pixelSize: /^[\u3131-\u318e]$/.test(text) ? 19 : 16
            }
        }
    }
    backspaceKeyPanel: KeyPanel {
        Face {
            key: control
            idle: style.functionColor
            Label {
                text: "←"
                font.pixelSize: 17
            }
        }
    }
    shiftKeyPanel: KeyPanel {
        Face {
            key: control
            idle: InputContext.shiftActive ? style.pressedColor : style.functionColor
            Label {
                text: "↑"
                font.pixelSize: 17
            }
        }
    }
    symbolKeyPanel: KeyPanel {
        Face {
            key: control
            idle: style.functionColor
            Label {
                text: control.displayText
                font.pixelSize: 13
            }
        }
    }
    languageKeyPanel: KeyPanel {
        Face {
            key: control
            idle: style.functionColor
            Label {
                text: "한/영"
                font.pixelSize: 13
            }
        }
    }
    spaceKeyPanel: KeyPanel {
        Face {
            key: control
        }
    }
    hideKeyPanel: KeyPanel {
        Face {
            key: control
            idle: style.functionColor
            Label {
                text: "▼"
                font.pixelSize: 13
            }
        }
    }
    enterKeyPanel: KeyPanel {
        Face {
            key: control
            idle: "#1f4e8c"
            Label {
                text: "엔터"
                color: "white"
                font.pixelSize: 13
            }
        }
    }
}
