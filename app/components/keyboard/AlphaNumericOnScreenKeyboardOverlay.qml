import QtQuick
import Brelo.Ui
import Brelo.App

// The letter keyboard drawer at the bottom of the screen (the popup keyboard service shows it).
OnScreenKeyboardOverlay {
    id: overlay
    objectName: "alphaNumericOnScreenKeyboardOverlay"
    property TextEditingController controller: null
    property var inputFormatters: []
    property bool showCloseButton: true
    property string actionLabel: ""
    signal changed(string text)
    signal submit()
    signal closeRequested()

    Item {
        width: parent.width
        height: window.height
        AlphaNumericPopupWindow {
            id: window
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 1000)
            controller: overlay.controller
            inputFormatters: overlay.inputFormatters
            hasDismiss: overlay.showCloseButton
            hasSubmit: true
            actionLabel: overlay.actionLabel
            onChanged: text => overlay.changed(text)
            onSubmit: overlay.submit()
            onDismiss: overlay.closeRequested()
        }
    }
}
