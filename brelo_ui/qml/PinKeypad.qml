import QtQuick
import Brelo.Ui

// The twelve-key PIN pad (digits, backspace, submit), which takes the same keys from a
// hardware keyboard while it is on the topmost page and no text field has the focus. It
// holds no PIN: the caller keeps the digits, passes their count as `enteredLength`, and is
// told of each digit, backspace and submit.
Item {
    id: root
    objectName: "pinKeypad"
    property int enteredLength: 0
    property int pinLength: 4
    property bool autoSubmit: false
    property bool isLoading: false
    // Material Symbols code point of the submit key.
    property int submitIcon: 0xEA77
    property bool highlightSubmit: false
    property bool hardwareKeyboardEnabled: true
    property int keyInterval: 30

    signal digit(string digit)
    signal backspace()
    signal submit()

    implicitWidth: 272
    implicitHeight: grid.implicitHeight

    PinKeypadKeys {
        id: keys
        pad: root
        enteredLength: root.enteredLength
        pinLength: root.pinLength
        autoSubmit: root.autoSubmit
        isLoading: root.isLoading
        hardwareKeyboardEnabled: root.hardwareKeyboardEnabled
        keyInterval: root.keyInterval
        onDigit: d => root.digit(d)
        onBackspace: root.backspace()
        onSubmit: root.submit()
    }

    Grid {
        id: grid
        anchors.horizontalCenter: parent.horizontalCenter
        columns: 3
        columnSpacing: 16
        rowSpacing: 16
        Repeater {
            model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]
            PinDigitButton {
                digit: modelData
                onClicked: keys.pressDigit(digit)
            }
        }
        PinIconButton {
            objectName: "pinBackspaceKey"
            iconCode: 0xE14A
            mirrorInRightToLeft: true
            Accessible.name: "Backspace"
            onClicked: root.backspace()
        }
        PinDigitButton {
            digit: "0"
            onClicked: keys.pressDigit(digit)
        }
        PinIconButton {
            objectName: "pinSubmitKey"
            iconCode: root.submitIcon
            isLoading: root.isLoading
            highlighted: root.highlightSubmit
            Accessible.name: "Submit"
            onClicked: root.submit()
        }
    }
}
