import QtQuick
import Brelo.Ui
import Brelo.App

// A screen whose feature is not part of this build yet: it says which screen it stands for
// (the current route's, unless set).
Rectangle {
    id: root
    objectName: "routePlaceholder"
    property DovezADA app: null
    readonly property AppRouter router: app ? app.router : null
    property string screenName: router ? router.screen : ""
    property string location: router ? router.location : ""
    property bool saleGate: router ? router.saleGate : false
    color: Theme.applicationBackground

    Column {
        anchors.centerIn: parent
        spacing: 8
        Text {
            objectName: "placeholderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.screenName
            font.family: Theme.fontFamily
            font.pixelSize: 28 * Theme.textScale
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.location + (root.saleGate ? "  ·  till-session sale gate" : "")
            font.family: Theme.monoFontFamily
            font.pixelSize: 14 * Theme.textScale
            color: Theme.textSecondary
        }
    }
}
