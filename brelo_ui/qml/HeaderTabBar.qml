import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// The tab strip of screen headers. `tabs`: [{label, icon (code point or 0)}]. The selection
// lives in `controller` (any object with an `index` property, shared with what the tabs
// switch), by default one of its own. A tap selects the tab and reports it in `tabTapped`.
Item {
    id: bar
    property var tabs: []
    property QtObject controller: QtObject { property int index: 0 }
    signal tabTapped(int index)

    implicitHeight: 48
    implicitWidth: tabRow.implicitWidth
    clip: true

    Flickable {
        id: strip
        objectName: "headerTabStrip"
        anchors.fill: parent
        contentWidth: tabRow.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds

        Row {
            id: tabRow
            Repeater {
                id: tabRepeater
                model: bar.tabs
                T.TabButton {
                    id: tab
                    objectName: "headerTab"
                    required property var modelData
                    required property int index
                    readonly property bool isCurrent: bar.controller && bar.controller.index === index
                    height: bar.height - 2
                    leftPadding: 16
                    rightPadding: 16
                    implicitWidth: tabContent.implicitWidth + leftPadding + rightPadding
                    checked: isCurrent
                    Accessible.name: modelData.label
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    onClicked: {
                        if (bar.controller) bar.controller.index = index
                        bar.tabTapped(index)
                    }
                    background: Rectangle {
                        color: tab.down ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.08)
                                        : "transparent"
                    }
                    contentItem: Item {
                        implicitWidth: tabContent.implicitWidth
                        Row {
                            id: tabContent
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Icon {
                                visible: !!tab.modelData.icon
                                code: tab.modelData.icon ? tab.modelData.icon : 0
                                size: 20
                                color: tabLabel.color
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                id: tabLabel
                                objectName: "headerTabLabel"
                                text: tab.modelData.label
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.weight: tab.isCurrent ? Font.DemiBold : Font.Medium
                                color: tab.isCurrent ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                    Rectangle {
                        objectName: "headerTabIndicator"
                        visible: tab.isCurrent
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 2
                        color: Theme.colors.primary
                    }
                }
            }
        }
    }
}
