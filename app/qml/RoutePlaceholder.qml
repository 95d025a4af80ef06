import QtQuick
import Brelo.Ui

// A screen whose feature is not part of this build yet: it says which screen it stands for.
Rectangle {
    id: root
    objectName: "routePlaceholder"
    property string screenName: ""
    property string location: ""
    property bool saleGate: false
    property real textScale: 1.0
    color: Theme.applicationBackground

    Column {
        anchors.centerIn: parent
        spacing: 8
        Text {
            objectName: "placeholderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.screenName
            font.family: Theme.fontFamily
            font.pixelSize: 28 * root.textScale
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.location + (root.saleGate ? "  ·  till-session sale gate" : "")
            font.family: Theme.monoFontFamily
            font.pixelSize: 14 * root.textScale
            color: Theme.textSecondary
        }
    }
}
