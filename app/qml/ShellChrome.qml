import QtQuick
import Brelo.Ui
import Brelo.App

// The signed-in shell around the active branch: a rail with the three branches.
Item {
    id: root
    property AppRouter router: null
    readonly property real contentX: rail.width
    readonly property real contentY: 0
    readonly property real contentWidth: width - rail.width
    readonly property real contentHeight: height

    Rectangle {
        id: rail
        objectName: "shellRail"
        width: 88
        height: parent.height
        color: Theme.colors.surface

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            spacing: 8
            Repeater {
                model: [ { label: "Shop", icon: 0xE8CC }, { label: "Settings", icon: 0xE8B8 }, { label: "Sign in", icon: 0xE7FD } ]
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    width: 72
                    height: 56
                    radius: 12
                    color: root.router && root.router.branch === index ? Theme.colors.secondaryContainer : "transparent"
                    Column {
                        anchors.centerIn: parent
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: String.fromCodePoint(modelData.icon)
                            font.family: Theme.iconFontFamily
                            font.pixelSize: 22
                            color: Theme.colors.onSurface
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.label
                            font.family: Theme.fontFamily
                            font.pixelSize: 11 * Theme.textScale
                            color: Theme.colors.onSurface
                        }
                    }
                    TapHandler { onTapped: if (root.router) root.router.goBranch(index) }
                }
            }
        }
    }
}
