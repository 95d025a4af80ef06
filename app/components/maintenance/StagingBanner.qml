import QtQuick
import Brelo.Ui
import Brelo.App

// The corner banner of a till that runs against a non-production back office: an 80 by 80
// corner at the top-left with the tenant's domain on a critical-red ribbon. Nothing in
// production.
Item {
    id: banner
    objectName: "stagingBanner"
    property QtObject overlay: null
    property real topInset: 0
    visible: overlay !== null && overlay.staging
    x: 0
    y: topInset
    width: 80
    height: 80
    clip: true

    Rectangle {
        objectName: "stagingRibbon"
        width: 113
        height: 18
        x: -27
        y: 16
        rotation: -45
        color: Theme.family("criticalRed").tone
        Text {
            objectName: "stagingText"
            anchors.centerIn: parent
            // The part of the ribbon that shows inside the corner.
            width: 90
            horizontalAlignment: Text.AlignHCenter
            text: banner.overlay ? banner.overlay.stagingText : ""
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 10
            font.weight: Font.Black
            color: "white"
        }
    }
}
