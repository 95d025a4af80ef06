import QtQuick
import Brelo.Ui
import Brelo.App

// The number pad applied to a text controller, through the field's input formatters.
Item {
    id: window
    objectName: "numericPopupWindow"
    property TextEditingController controller: null
    property var inputFormatters: []
    property bool hasDismiss: false
    readonly property real screenWidth: Window.window ? Window.window.width : 0
    readonly property real screenHeight: Window.window ? Window.window.height : 0

    signal changed(string text)
    signal dismiss()

    implicitWidth: 350
    implicitHeight: pad.height
    width: parent ? Math.min(parent.width, 350) : 350
    height: pad.height

    PopupWindowEditor {
        id: editor
        numeric: true
        shown: window.visible
        controller: window.controller
        inputFormatters: window.inputFormatters
        onChanged: text => window.changed(text)
    }
    OnScreenKeyboard {
        id: pad
        width: window.width
        type: "numeric"
        hasDismiss: window.hasDismiss
        keyboardHeight: OnScreenKeyboardMetrics.numericKeyboardHeight(window.screenWidth, window.screenHeight)
        fontSize: window.screenWidth >= 600 ? 20 : 16
        onKeyPressed: (key, typed, shiftOn) => editor.applyKey(key, typed)
        onDismiss: window.dismiss()
    }
}
