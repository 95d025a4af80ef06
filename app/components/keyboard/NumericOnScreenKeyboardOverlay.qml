import QtQuick
import Brelo.Ui
import Brelo.App

// The numeric keyboard drawer at the bottom of the screen (the popup keyboard service shows it).
OnScreenKeyboardOverlay {
    id: overlay
    objectName: "numericOnScreenKeyboardOverlay"
    property TextEditingController controller: null
    property var inputFormatters: []
    property bool showCloseButton: true
    signal changed(string text)
    signal closeRequested()

    Item {
        width: parent.width
        height: window.height
        NumericPopupWindow {
            id: window
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 350)
            controller: overlay.controller
            inputFormatters: overlay.inputFormatters
            hasDismiss: overlay.showCloseButton
            onChanged: text => overlay.changed(text)
            onDismiss: overlay.closeRequested()
        }
    }
}
