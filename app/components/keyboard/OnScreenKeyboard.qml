import QtQuick
import Brelo.Ui
import Brelo.App

// The application's own keyboard: the letters with a symbols layer, or the 4 x 4 number pad.
// It only reports key presses (keyPressed); the popup windows apply them to a field.
Item {
    id: keyboard
    objectName: "onScreenKeyboard"

    // "alphanumeric" or "numeric".
    property string type: "alphanumeric"
    // Whether Return submits (and how it looks); `submit` is then emitted by Return.
    property bool hasSubmit: false
    property string actionLabel: ""
    // Whether the hide key shows; `dismiss` is emitted by it. Without it the place is a gap.
    property bool hasDismiss: false
    property real keyboardHeight: 250
    property color textColor: Theme.colors.onSurface
    property real fontSize: 16
    readonly property alias controller: keyboardState
    readonly property real keyGutter: Window.window && Window.window.width < 600 ? 2.5 : 4

    signal keyPressed(var key, var typed, bool shiftOn)
    signal submit()
    signal dismiss()

    implicitWidth: Window.window ? Window.window.width : 800
    implicitHeight: keyboardHeight
    height: keyboardHeight

    OnScreenKeyboardController {
        id: keyboardState
        type: keyboard.type
        hasSubmit: keyboard.hasSubmit
        hasDismiss: keyboard.hasDismiss
        shown: keyboard.visible
        onKeyPressed: (key, typed, shiftOn) => keyboard.keyPressed(key, typed, shiftOn)
        onSubmitRequested: keyboard.submit()
        onDismissRequested: keyboard.dismiss()
    }
    Component.onDestruction: keyboardState.stopBackspaceRepeat()

    Column {
        anchors.fill: parent
        Repeater {
            model: keyboardState.rows
            Row {
                id: keyRow
                readonly property var keys: modelData
                readonly property int rowIndex: index
                readonly property real totalFlex: {
                    let sum = 0
                    for (const k of keys) sum += k.flex
                    return sum
                }
                width: keyboard.width
                height: keyboard.height / Math.max(1, keyboardState.rows.length)
                Repeater {
                    model: keyRow.keys
                    Item {
                        id: slot
                        objectName: "key_" + keyRow.rowIndex + "_" + index
                        readonly property var key: modelData
                        readonly property bool isAction: key.keyType === "Action"
                        readonly property bool isReturnCaption: key.action === "Return" && keyboard.hasSubmit && keyboard.actionLabel !== ""
                        width: keyRow.width * key.flex / keyRow.totalFlex
                        height: keyRow.height
                        visible: true

                        Rectangle {
                            objectName: "keyFace"
                            anchors.fill: parent
                            anchors.margins: keyboard.keyGutter
                            visible: !slot.key.inert
                            radius: 12
                            color: {
                                if (tap.pressed) return Qt.darker(base, 1.1)
                                return base
                            }
                            readonly property color base: {
                                if (slot.isReturnCaption) return Theme.colors.primary
                                if (slot.key.action === "Shift" && keyboardState.shiftState === "locked") return Theme.colors.primary
                                if (slot.key.action === "Shift" && keyboardState.shiftState === "oneShot") return Theme.colors.primaryContainer
                                if (slot.isAction) return Theme.dark ? Theme.colors.surfaceContainerHigh : Theme.colors.surfaceContainerHighest
                                return Theme.dark ? Theme.colors.surfaceContainerHighest : Theme.colors.surface
                            }

                            Text {
                                anchors.fill: parent
                                anchors.margins: 4
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                visible: !slot.isAction || slot.key.action === "SwitchLayer" || slot.isReturnCaption
                                text: {
                                    if (slot.isReturnCaption) return keyboard.actionLabel
                                    if (slot.key.action === "SwitchLayer") return keyboardState.symbols ? "ABC" : "?123"
                                    return keyboardState.shiftState !== "off" ? (slot.key.capsText || "") : (slot.key.text || "")
                                }
                                color: slot.isReturnCaption ? Theme.colors.onPrimary : keyboard.textColor
                                font.family: Theme.fontFamily
                                font.pixelSize: slot.isAction ? keyboard.fontSize - 2 : keyboard.fontSize
                                font.weight: slot.isAction ? Font.DemiBold : Font.Normal
                            }
                            Icon {
                                anchors.centerIn: parent
                                size: keyboard.fontSize + 6
                                visible: slot.isAction && !slot.isReturnCaption && code !== 0
                                color: slot.key.action === "Shift" && keyboardState.shiftState === "locked" ? Theme.colors.onPrimary : keyboard.textColor
                                // Material Symbols: backspace, keyboard_return, shift / shift filled /
                                // keyboard_capslock, keyboard_hide.
                                code: {
                                    switch (slot.key.action) {
                                    case "Backspace": return 0xe14a
                                    case "Return": return 0xe31b
                                    case "Shift": return keyboardState.shiftState === "locked" ? 0xe318 : 0xe5f2
                                    case "Dismiss": return 0xe31a
                                    default: return 0
                                    }
                                }
                            }
                        }

                        MouseArea {
                            id: tap
                            anchors.fill: parent
                            enabled: !slot.key.inert
                            pressAndHoldInterval: 500
                            onClicked: keyboardState.pressAt(keyRow.rowIndex, index)
                            onPressAndHold: if (slot.key.action === "Backspace") keyboardState.startBackspaceRepeat()
                            onReleased: keyboardState.stopBackspaceRepeat()
                            onCanceled: keyboardState.stopBackspaceRepeat()
                        }
                    }
                }
            }
        }
    }
}
