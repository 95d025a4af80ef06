import QtQuick
import Brelo.Ui

// The notification panel with no notifications: white on the panel's backdrop, with two
// soft shadows under every part so that it reads on light and dark backdrops alike.
Column {
    id: root
    spacing: 0
    width: 320

    component ShadowedText: Item {
        id: shadowed
        property string text
        property int pixelSize: 14
        property int weight: Font.Normal
        property real textOpacity: 1
        property int iconCode: 0
        implicitWidth: main.implicitWidth
        implicitHeight: main.implicitHeight
        Repeater {
            // The wide shadow (0x66000000, blur 8) drawn as a ring of faint copies, then the
            // close one (0x40000000, 1 down).
            model: [[-1, 0, 0.12], [1, 0, 0.12], [0, -1, 0.12], [0, 1, 0.12], [-2, 1, 0.06], [2, 1, 0.06], [0, 1, 0.25]]
            Text {
                x: modelData[0]; y: modelData[1]
                width: shadowed.width
                text: main.text
                font: main.font
                wrapMode: main.wrapMode
                horizontalAlignment: main.horizontalAlignment
                color: Qt.rgba(0, 0, 0, modelData[2])
            }
        }
        Text {
            id: main
            width: shadowed.width
            text: shadowed.iconCode ? String.fromCodePoint(shadowed.iconCode) : shadowed.text
            font.family: shadowed.iconCode ? Theme.iconFontFamily : Theme.fontFamily
            font.pixelSize: shadowed.pixelSize
            font.weight: shadowed.weight
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Qt.rgba(1, 1, 1, shadowed.textOpacity)
        }
    }

    ShadowedText { width: root.width; iconCode: 0xE7F4; pixelSize: 40 }
    Item { width: 1; height: 16 }
    ShadowedText { objectName: "noticeTitle"; width: root.width; text: "You're all caught up"; pixelSize: 16; weight: Font.DemiBold }
    Item { width: 1; height: 4 }
    ShadowedText { objectName: "noticeMessage"; width: root.width; text: "No new notifications right now."; textOpacity: 0.85 }
}
