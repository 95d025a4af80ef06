import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// Two related lists: side by side on two-pane layouts, one at a time behind a segmented
// control on single-pane layouts. Both panes stay alive through every switch, so each keeps
// its own state (scroll position, fields) and the chosen segment survives a resize.
Item {
    id: root
    property string leftLabel: ""
    property Component leftPane: null
    property string rightLabel: ""
    property Component rightPane: null
    property string instruction: ""
    property real spacing: 16
    // The width the layout follows; the window's by default.
    property real screenWidth: Window.width > 0 ? Window.width : width
    property int selectedIndex: 0

    readonly property bool singlePane: Theme.isSinglePane(screenWidth)
    readonly property alias leftItem: leftLoader.item
    readonly property alias rightItem: rightLoader.item

    DualPaneInstruction {
        id: instructionBox
        objectName: "dualPaneInstruction"
        width: root.width
        text: root.instruction
    }

    Item {
        id: area
        objectName: "dualPaneArea"
        y: instructionBox.height + 16
        width: root.width
        height: Math.max(0, root.height - y)

        Rectangle {
            id: segmented
            objectName: "dualPaneSegmented"
            visible: root.singlePane
            width: area.width
            height: visible ? 40 : 0
            radius: 20
            color: "transparent"
            Row {
                anchors.fill: parent
                Repeater {
                    model: [root.leftLabel, root.rightLabel]
                    T.Button {
                        id: segment
                        objectName: "dualPaneSegment" + index
                        required property int index
                        required property string modelData
                        readonly property bool selected: root.selectedIndex === index
                        width: segmented.width / 2
                        height: segmented.height
                        onClicked: root.selectedIndex = index
                        background: Item {
                            // Rounded on the outer side only: a pill with its inner half squared.
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 1
                                radius: segmented.radius - 1
                                color: segment.selected ? Theme.colors.secondaryContainer : "transparent"
                            }
                            Rectangle {
                                x: segment.index === 0 ? parent.width / 2 : 0
                                y: 1
                                width: parent.width / 2
                                height: parent.height - 2
                                color: segment.selected ? Theme.colors.secondaryContainer : "transparent"
                            }
                            Rectangle {
                                visible: segment.index === 1
                                width: 1
                                height: parent.height
                                color: Theme.colors.outline
                            }
                        }
                        contentItem: Text {
                            text: segment.modelData
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: segment.selected ? Theme.colors.onSecondaryContainer : Theme.colors.onSurface
                        }
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "transparent"
                border.width: 1
                border.color: Theme.colors.outline
            }
        }

        readonly property real columnWidth: (width - root.spacing) / 2
        readonly property real paneTop: root.singlePane ? segmented.height + 16 : leftHeader.height + 8

        DualPaneHeader {
            id: leftHeader
            objectName: "dualPaneLeftHeader"
            visible: !root.singlePane
            width: area.columnWidth
            label: root.leftLabel
        }
        DualPaneHeader {
            objectName: "dualPaneRightHeader"
            visible: !root.singlePane
            x: area.columnWidth + root.spacing
            width: area.columnWidth
            label: root.rightLabel
        }

        Loader {
            id: leftLoader
            objectName: "dualPaneLeft"
            visible: !root.singlePane || root.selectedIndex === 0
            y: area.paneTop
            width: root.singlePane ? area.width : area.columnWidth
            height: Math.max(0, area.height - y)
            sourceComponent: root.leftPane
        }
        Loader {
            id: rightLoader
            objectName: "dualPaneRight"
            visible: !root.singlePane || root.selectedIndex === 1
            x: root.singlePane ? 0 : area.columnWidth + root.spacing
            y: area.paneTop
            width: root.singlePane ? area.width : area.columnWidth
            height: Math.max(0, area.height - y)
            sourceComponent: root.rightPane
        }
    }
}
