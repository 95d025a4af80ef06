import QtQuick
import Brelo.Ui

// A tile's picture from a web address (SVG when the address ends in ".svg" in any case,
// else a bitmap decoded at no more than 500 × 500), loaded through the engine's network
// access. A plain placeholder shows while it loads and stays when loading fails.
Item {
    id: root
    property var url: undefined
    property bool show: true
    property int fillMode: Image.PreserveAspectCrop
    readonly property bool hasPicture: show && url !== undefined && url !== null && String(url) !== ""
    readonly property bool isSvg: KitRules.isSvg(url)
    readonly property bool loaded: picture.status === Image.Ready
    readonly property int status: picture.status

    Rectangle {
        objectName: "tilePlaceholder"
        anchors.fill: parent
        visible: root.hasPicture && !root.loaded
        color: Theme.colors.surfaceBright
        Text {
            anchors.centerIn: parent
            text: ""
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
    Image {
        id: picture
        objectName: "tilePicture"
        anchors.fill: parent
        visible: root.loaded
        asynchronous: true
        cache: true
        fillMode: root.fillMode
        source: root.hasPicture ? root.url : ""
        sourceSize: root.isSvg ? Qt.size(Math.max(1, root.width), Math.max(1, root.height)) : Qt.size(500, 500)
    }
}
