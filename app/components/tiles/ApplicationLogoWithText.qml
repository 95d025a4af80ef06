import QtQuick
import Brelo.Ui

// The product logo with its word mark at `height`, centred; the pink variant in a dark theme.
Item {
    id: logo
    readonly property string source: Theme.dark ? "qrc:/assets/svgs/brelo_text_logo_pink.svg" : "qrc:/assets/svgs/brelo_text_logo.svg"
    implicitWidth: height * 4
    Image {
        objectName: "logoImage"
        anchors.centerIn: parent
        height: logo.height
        width: logo.height * 4
        source: logo.source
        sourceSize.height: Math.ceil(logo.height * 2)
        fillMode: Image.PreserveAspectFit
    }
}
