import QtQuick
import Brelo.Ui

// The corner badge of a grid tile, 12 in from the bottom-right corner: a symbol on a circle
// in shades of the tile's colour, or a picture in such a circle (the picture wins); nothing
// without either.
Item {
    id: badge
    property int icon: 0
    property string iconUrl: ""
    property color tileColor: Theme.colors.primaryContainer
    // Width and height of the badge's content; 0 for the defaults (20 for a symbol, 32 for
    // a picture).
    property real sizeWidth: 0
    property real sizeHeight: 0

    readonly property bool hasPicture: iconUrl !== ""
    readonly property bool hasSymbol: icon !== 0 && !hasPicture
    readonly property color circleColor: Theme.dark ? Theme.darken(tileColor, 0.2) : Theme.darken(tileColor, 0.3)
    readonly property color symbolColor: Theme.dark ? tileColor : Theme.lighten(tileColor, 0.1)

    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.margins: 12
    width: hasPicture ? (sizeWidth > 0 ? sizeWidth : 32) : hasSymbol ? symbol.width : 0
    height: hasPicture ? (sizeHeight > 0 ? sizeHeight : 32) : hasSymbol ? symbol.height : 0
    visible: hasPicture || hasSymbol

    RoundedIcon {
        id: symbol
        objectName: "tileBadgeSymbol"
        visible: badge.hasSymbol
        icon: badge.icon
        size: badge.sizeWidth > 0 ? badge.sizeWidth : 20
        insets: 6
        color: badge.symbolColor
        backgroundColor: badge.circleColor
    }
    Rectangle {
        objectName: "tileBadgePicture"
        visible: badge.hasPicture
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        color: badge.circleColor
        clip: true
        Image {
            anchors.fill: parent
            anchors.margins: 4
            source: badge.iconUrl
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
    }
}
