import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// Tabs over a detail card: a fixed tab bar, a 12 gap and the views, swipeable. `tabs` is a
// list of {label, content: Component}; each view is padded 16 (sides and bottom), top
// centred and at most 880 wide. The chosen tab is kept while the layout lives.
Item {
    id: root
    property var tabs: []
    property int currentIndex: 0
    property real contentMaxWidth: 880

    Row {
        id: bar
        objectName: "splitTabBar"
        width: root.width
        height: 48
        Repeater {
            model: root.tabs
            T.Button {
                id: tab
                objectName: "splitTab" + index
                required property int index
                required property var modelData
                readonly property bool selected: root.currentIndex === index
                width: bar.width / Math.max(1, root.tabs.length)
                height: bar.height
                onClicked: root.currentIndex = index
                background: Item {
                    Rectangle {
                        visible: tab.selected
                        anchors.bottom: parent.bottom
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width - 16, label.implicitWidth + 16)
                        height: 3
                        radius: 1.5
                        color: Theme.colors.primary
                    }
                }
                contentItem: Text {
                    id: label
                    text: tab.modelData.label
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: tab.selected ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                }
            }
        }
    }
    Rectangle { y: bar.height - 1; width: root.width; height: 1; color: Theme.colors.outlineVariant }
    ListView {
        id: views
        objectName: "splitTabViews"
        y: bar.height + 12
        width: root.width
        height: Math.max(0, root.height - y)
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: Theme.motionDuration(250)
        clip: true
        model: root.tabs
        currentIndex: root.currentIndex
        onCurrentIndexChanged: root.currentIndex = currentIndex
        cacheBuffer: Math.max(0, width * root.tabs.length)
        delegate: Item {
            required property var modelData
            width: views.width
            height: views.height
            Loader {
                y: 0
                width: Math.min(root.contentMaxWidth, parent.width - 32)
                height: parent.height - 16
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: parent.modelData.content
            }
        }
    }
}
