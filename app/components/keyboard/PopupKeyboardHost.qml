import QtQuick
import Brelo.Ui
import Brelo.App

// The root overlay of the popup keyboard: draws the drawer the popup keyboard service holds,
// above every screen and sheet, and tells the service the screen it sizes drawers for.
Item {
    id: host
    objectName: "popupKeyboardHost"
    property PopupKeyboard service: KeyboardEnvironment.popupKeyboard
    property real bottomInset: 0
    anchors.fill: parent
    z: 5000

    function reportScreen() {
        if (service) service.setScreen(width, height, bottomInset)
    }
    onWidthChanged: reportScreen()
    onHeightChanged: reportScreen()
    onServiceChanged: reportScreen()
    Component.onCompleted: reportScreen()

    Loader {
        id: panel
        objectName: "popupKeyboardPanel"
        anchors.fill: parent
        // A new serial is a new drawer, even of the same type.
        property int serial: host.service ? host.service.panelSerial : 0
        onSerialChanged: { active = false; active = Qt.binding(() => host.service !== null && host.service.panelShown) }
        active: host.service !== null && host.service.panelShown
        sourceComponent: host.service && host.service.panelType === "numeric" ? numericPanel : alphaPanel
    }
    Component {
        id: numericPanel
        Item {
            NumericOnScreenKeyboardOverlay {
                bottomInset: host.bottomInset
                controller: host.service.controller
                inputFormatters: host.service.inputFormatters
                showCloseButton: host.service.showCloseButton
                onChanged: text => host.service.panelTextChanged(text)
                onCloseRequested: host.service.close()
            }
        }
    }
    Component {
        id: alphaPanel
        Item {
            AlphaNumericOnScreenKeyboardOverlay {
                bottomInset: host.bottomInset
                controller: host.service.controller
                inputFormatters: host.service.inputFormatters
                showCloseButton: host.service.showCloseButton
                actionLabel: host.service.actionLabel
                onChanged: text => host.service.panelTextChanged(text)
                onSubmit: host.service.panelSubmit()
                onCloseRequested: host.service.close()
            }
        }
    }
}
