import QtQuick
import Brelo.App

// An invisible 60 by 60 square in the top-left corner: a long press opens the maintenance
// prompt. Touches pass through to what lies below; gone while maintenance mode is on.
Item {
    id: handle
    objectName: "maintenanceEntryHandle"
    property QtObject overlay: null
    property real topInset: 0
    visible: overlay !== null && overlay.available && !overlay.maintenanceMode
    x: 4
    y: topInset + 4
    width: 60
    height: 60

    TapHandler {
        objectName: "maintenanceLongPress"
        enabled: handle.visible
        grabPermissions: PointerHandler.ApprovesTakeOverByAnything
        gesturePolicy: TapHandler.DragThreshold
        onLongPressed: handle.overlay.longPress()
    }
}
