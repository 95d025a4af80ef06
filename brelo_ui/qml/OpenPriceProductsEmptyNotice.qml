import QtQuick
import Brelo.Ui

// The cash register page when no open-price product is configured.
Item {
    id: root
    implicitWidth: 420
    implicitHeight: column.implicitHeight + 48
    Column {
        id: column
        x: 24; y: 24
        width: root.width - 48
        spacing: 0
        Icon { anchors.horizontalCenter: parent.horizontalCenter; code: 0xF17E; size: 48; color: Theme.colors.onSurfaceVariant }
        Item { width: 1; height: 16 }
        Text {
            objectName: "noticeTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "No open-price products configured"
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Medium
            color: Theme.colors.onSurfaceVariant
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "noticeMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Add a miscellaneous-charge product for each VAT rate you want to ring up here, then it will appear as a rate option."
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.colors.onSurfaceVariant
        }
    }
}
