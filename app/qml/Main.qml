import QtQuick
import Brelo.Ui
import Brelo.App

// The root screen of the till.
Rectangle {
    id: root
    objectName: "appRoot"
    color: "#f5f5f7"

    // The user's theme mode; it drives the kit's theme.
    readonly property ThemeModeViewModel themeMode: ThemeModeViewModel {}

    Text {
        objectName: "appTitle"
        anchors.centerIn: parent
        text: "Brelo POS"
        color: Theme.colors.onSurface
        font.family: Theme.fontFamily
        font.pixelSize: 32
        font.weight: Font.DemiBold
    }
}
