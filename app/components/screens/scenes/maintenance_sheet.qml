import QtQuick
import Brelo.Ui
import Brelo.App

// A till in maintenance mode on a staging back office: the corner banner, the notch and the
// admin action sheet it opens.
Rectangle {
    id: scene
    width: 1100
    height: 900
    color: Theme.applicationBackground

    QtObject {
        id: overlay
        property bool available: true
        property bool maintenanceMode: true
        property string deviceLabel: "Device 17 \u00b7 v5.40.0"
        property bool sheetOpen: false
        property bool staging: true
        property string stagingText: "acme.brelo.dev"
        property var actions: [
            { key: "logs", title: "View logs", subtitle: "Open the in-app log viewer to inspect recent events and errors", icon: 0xE873 },
            { key: "upload", title: "Upload database to support", subtitle: "Send a snapshot of the local database for diagnostics", icon: 0xE2C3 },
            { key: "sync", title: "Sync diagnostics", subtitle: "Inspect sync status, audit schema, and recover failures", icon: 0xE627 },
            { key: "16", title: "Cloud Sync live inspector", subtitle: "Real-time Ably stream, delta events, presence, and cursor", icon: 0xE1B1 },
            { key: "7", title: "Sync outbox health", subtitle: "Unwedge a stuck batch, retry or skip quarantined rows", icon: 0xE156 },
            { key: "3", title: "Reachability check", subtitle: "Ping the backend and report status code + latency", icon: 0xE1BA },
            { key: "13", title: "Printers", subtitle: "Discover, test, and program receipt and fiscal printers", icon: 0xE8AD } ]
        property var printerActions: []
        function openSheet() { if (sheetOpen) return false; sheetOpen = true; return true }
        function sheetClosed() { sheetOpen = false }
        function longPress() {}
        function pageOf(key) { return 0 }
        function runAction(key) {}
        function exitMaintenance() {}
    }

    Text {
        anchors.centerIn: parent
        text: "Register"
        font.family: Theme.fontFamily
        font.pixelSize: 28
        color: Theme.textSecondary
    }
    MaintenanceOverlays {
        id: overlays
        anchors.fill: parent
        overlay: overlay
    }
    // The admin action sheet the notch opens.
    Component.onCompleted: Qt.callLater(() => findBar(overlays).openSheet())
    function findBar(item) {
        for (let i = 0; i < item.children.length; ++i)
            if (item.children[i].objectName === "maintenanceAdminBar") return item.children[i]
        return null
    }
}
