import QtQuick
import Brelo.Ui
import Brelo.App

// While maintenance mode is on, a critical-red notch at the top centre with the device label;
// a tap opens the admin action sheet (once: a second tap while it is open does nothing).
Item {
    id: bar
    objectName: "maintenanceAdminBar"
    property QtObject overlay: null
    property real topInset: 0
    readonly property bool shown: overlay !== null && overlay.available && overlay.maintenanceMode
    property var sheet: null
    anchors.fill: parent

    function openSheet() {
        if (!bar.overlay || !bar.overlay.openSheet()) return
        const created = Sheets.show(bar, sheetComponent, { overlay: bar.overlay })
        if (!created) {
            bar.overlay.sheetClosed()
            return
        }
        bar.sheet = created
        created.finished.connect(() => {
            bar.sheet = null
            if (bar.overlay) bar.overlay.sheetClosed()
        })
    }

    Component {
        id: sheetComponent
        MaintenanceAdminSheet {}
    }

    Rectangle {
        id: notch
        objectName: "maintenanceNotch"
        visible: bar.shown
        readonly property var family: Theme.family("criticalRed")
        x: (bar.width - width) / 2
        y: bar.topInset + 8
        width: notchRow.implicitWidth + 28
        height: 36
        radius: height / 2
        color: Qt.rgba(family.tone.r, family.tone.g, family.tone.b, 0.85)
        border.width: 1
        border.color: Qt.rgba(family.onTone.r, family.onTone.g, family.onTone.b, 0.5)
        Accessible.role: Accessible.Button
        Accessible.name: "Maintenance mode. Tap to open admin actions."

        // A soft shadow under the pill.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.18)
        }
        Row {
            id: notchRow
            anchors.centerIn: parent
            spacing: 6
            Icon { code: 0xE869; size: 18; color: notch.family.onTone; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "maintenanceNotchLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: bar.overlay ? bar.overlay.deviceLabel : ""
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: notch.family.onTone
            }
            Icon { code: 0xE5CF; size: 18; color: notch.family.onTone; anchors.verticalCenter: parent.verticalCenter }
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: bar.openSheet() }
    }
}
