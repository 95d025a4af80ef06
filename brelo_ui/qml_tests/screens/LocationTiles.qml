import QtQuick
import Brelo.Ui

Rectangle {
    color: Theme.colors.surface
    Column {
        x: 24; y: 24
        spacing: 24
        Row {
            spacing: 24
            LocationScopeToggle { locationName: "  Harbour Bar "; thisLocationCount: 3; allLocationsCount: 12 }
            LocationScopeToggle {
                id: opened
                scope: "all"; locationName: "   "; thisLocationCount: 3; allLocationsCount: 12
                Timer { running: true; interval: 50; onTriggered: opened.toggleMenu() }
            }
        }
        Item { width: 1; height: 80 }
        Row {
            spacing: 24
            GridTileLayeredStack {
                width: 160; height: 100; tileColor: Theme.family("success").tone
                Text { anchors.centerIn: parent; text: "Cocktails"; color: Theme.family("success").onTone; font.pixelSize: 15; font.weight: Font.DemiBold }
            }
            GridTileLayeredStack {
                width: 160; height: 100; tileColor: Theme.family("warning").tone
                GridTileNetworkImage { anchors.fill: parent; anchors.margins: 8; url: Qt.resolvedUrl("tile_picture.svg"); fillMode: Image.PreserveAspectFit }
            }
            GridTileLayeredStack {
                width: 160; height: 100; tileColor: Theme.colors.primaryContainer
                GridTileNetworkImage { anchors.fill: parent; anchors.margins: 12; url: "http://127.0.0.1:9/missing.png" }
            }
        }
    }
}
