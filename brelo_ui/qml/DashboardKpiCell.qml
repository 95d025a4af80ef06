import QtQuick
import Brelo.Ui

// A key-figure cell: label, value in tabular figures and an optional footer; tappable and
// selectable when asked.
Item {
    id: root
    property string label: ""
    property string value: ""
    property int valueMaxLines: 1
    property Component footer: null
    property var onTap: null
    property color valueColor: "transparent"
    property bool prominent: false
    // undefined (not selectable), true or false.
    property var selected: undefined
    property real horizontalPadding: 16
    readonly property bool isSelected: selected === true

    implicitWidth: column.implicitWidth + 2 * horizontalPadding
    implicitHeight: column.implicitHeight + 36

    Accessible.role: selected === undefined ? Accessible.NoRole
                   : (onTap ? Accessible.Button : Accessible.StaticText)
    Accessible.checkable: selected !== undefined
    Accessible.checked: isSelected
    Accessible.name: label

    Rectangle {
        objectName: "kpiSelectedFill"
        anchors.fill: parent
        visible: root.isSelected
        color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.06)
        Rectangle {
            objectName: "kpiSelectedBar"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 3
            color: Theme.colors.primary
        }
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.colors.onSurface
        opacity: tap.pressed ? 0.08 : 0
    }
    Column {
        id: column
        x: root.horizontalPadding
        y: 18
        width: root.width - 2 * root.horizontalPadding
        Text {
            objectName: "kpiLabel"
            width: parent.width
            text: root.label.toUpperCase()
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.letterSpacing: 0.6
            font.weight: root.isSelected ? Font.Bold : Font.Medium
            color: root.isSelected ? Theme.colors.primary : Theme.colors.outline
        }
        Item { width: 1; height: root.prominent ? 8 : 6 }
        TabularText {
            objectName: "kpiValue"
            width: parent.width
            text: root.value
            maxLines: root.valueMaxLines
            font.family: Theme.fontFamily
            font.pixelSize: root.prominent ? 28 : 22
            font.weight: Font.DemiBold
            color: root.valueColor.a > 0 ? root.valueColor : Theme.colors.onSurface
        }
        Item { visible: root.footer !== null; width: 1; height: root.prominent ? 14 : 12 }
        Loader {
            objectName: "kpiFooter"
            active: root.footer !== null
            visible: active
            sourceComponent: root.footer
        }
    }
    TapHandler {
        id: tap
        enabled: typeof root.onTap === "function"
        onTapped: root.onTap()
    }
}
