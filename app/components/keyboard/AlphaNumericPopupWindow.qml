import QtQuick
import Brelo.Ui
import Brelo.App

// The letter keyboard applied to a text controller, through the field's input formatters.
Item {
    id: window
    objectName: "alphaNumericPopupWindow"
    property TextEditingController controller: null
    property var inputFormatters: []
    property bool hasDismiss: false
    property bool hasSubmit: false
    property string actionLabel: ""
    readonly property real screenWidth: Window.window ? Window.window.width : 0
    readonly property real screenHeight: Window.window ? Window.window.height : 0

    signal changed(string text)
    signal submit()
    signal dismiss()

    implicitWidth: 1000
    implicitHeight: keys.height
    width: parent ? Math.min(parent.width, 1000) : 1000
    height: keys.height

    PopupWindowEditor {
        id: editor
        numeric: false
        shown: window.visible
        controller: window.controller
        inputFormatters: window.inputFormatters
        onChanged: text => window.changed(text)
    }
    OnScreenKeyboard {
        id: keys
        width: window.width
        type: "alphanumeric"
        hasDismiss: window.hasDismiss
        hasSubmit: window.hasSubmit
        actionLabel: window.actionLabel
        keyboardHeight: OnScreenKeyboardMetrics.alphanumericKeyboardHeight(window.screenWidth, window.screenHeight)
        fontSize: 16
        onKeyPressed: (key, typed, shiftOn) => editor.applyKey(key, typed)
        onSubmit: window.submit()
        onDismiss: window.dismiss()
    }
}
