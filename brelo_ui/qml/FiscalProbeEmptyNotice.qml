import QtQuick
import Brelo.Ui

// The fiscal service probe page when no fiscal printer of the probed kind is this device's
// receipt printer.
MaintenanceNoticeBox {
    id: root
    Row {
        width: parent.width
        spacing: 12
        Icon { code: 0xE88E; size: 20; color: Theme.colors.onSurfaceVariant }
        Text {
            objectName: "noticeMessage"
            width: parent.width - 32
            wrapMode: Text.Wrap
            text: "This probe targets RCH Print!F fiscal printers. None is currently configured as the receipt printer on this device."
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.colors.onSurface
        }
    }
}
