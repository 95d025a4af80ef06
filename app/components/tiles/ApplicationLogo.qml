import QtQuick
import Brelo.Ui

// The product logo at `height`, centred; the pink variant in a dark theme; dimmed when not
// enabled.
Item {
    id: logo
    property bool enabled: true
    readonly property string source: Theme.dark ? "qrc:/assets/svgs/brelo_logo_pink.svg" : "qrc:/assets/svgs/brelo_logo.svg"
    implicitWidth: height
    opacity: enabled ? 1 : 0.38
    Image {
        objectName: "logoImage"
        anchors.centerIn: parent
        height: logo.height
        width: logo.height
        source: logo.source
        sourceSize.height: Math.ceil(logo.height * 2)
        fillMode: Image.PreserveAspectFit
    }
}
