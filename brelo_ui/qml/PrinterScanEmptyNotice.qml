import QtQuick
import Brelo.Ui

// The printer scanner page while it searches, or after a search that found no printer.
MaintenanceNoticeBox {
    id: root
    property bool searching: false
    Column {
        width: parent.width
        Icon { anchors.horizontalCenter: parent.horizontalCenter; code: root.searching ? 0xE8B6 : 0xE9CF; size: 28; color: Theme.colors.onSurfaceVariant }
        Item { width: 1; height: 8 }
        Text {
            objectName: "noticeTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.searching ? "Searching…" : "No printers responded"
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.colors.onSurface
        }
        Item { visible: !root.searching; width: 1; height: 4 }
        Text {
            objectName: "noticeHint"
            visible: !root.searching
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Check the printer is powered on and connected (same Wi-Fi on port 9100, plugged in over USB, or paired over Bluetooth). Then tap Refresh."
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.colors.onSurfaceVariant
        }
    }
}
