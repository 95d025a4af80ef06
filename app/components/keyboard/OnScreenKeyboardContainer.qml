import QtQuick
import Brelo.Ui
import Brelo.App

// Wraps the signed-in content so it ends where an open keyboard drawer begins; a tap into the
// content while the drawer is open closes it and still reaches the tapped control.
Item {
    id: container
    objectName: "onScreenKeyboardContainer"
    default property alias content: body.data
    // Whether the route of the screen holding the container is still on its navigator.
    property bool routeActive: true
    readonly property bool keyboardOpen: KeyboardEnvironment.keyboardOpen && routeActive
    readonly property real contentHeight: body.height

    Item {
        id: body
        objectName: "onScreenKeyboardContainerBody"
        x: 0
        y: 0
        width: container.width
        height: container.keyboardOpen ? Math.max(0, container.height - KeyboardEnvironment.drawerHeight) : container.height
    }
    // Above the content, taking no press for itself: it only watches taps.
    Item {
        anchors.fill: body
        TapHandler {
            objectName: "keyboardCloseTap"
            gesturePolicy: TapHandler.DragThreshold
            grabPermissions: PointerHandler.ApprovesTakeOverByAnything
            onTapped: if (KeyboardEnvironment.keyboardOpen && KeyboardEnvironment.popupKeyboard) KeyboardEnvironment.popupKeyboard.close()
        }
    }
}
