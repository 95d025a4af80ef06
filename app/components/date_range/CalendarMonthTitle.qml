import QtQuick
import Brelo.Ui

// The month's name between a 40 by 40 slot for the previous arrow and one for the next
// arrow; a slot without its action stays empty.
Item {
    id: titleRow
    property string title: ""
    property bool hasPrevious: false
    property bool hasNext: false
    signal previous()
    signal next()
    implicitHeight: 40

    Item {
        width: 40
        height: 40
        TonalIconButton {
            objectName: "calendarPrevious"
            visible: titleRow.hasPrevious
            anchors.centerIn: parent
            iconCode: 0xE5CB
            tooltip: "Previous month"
            onClicked: titleRow.previous()
        }
    }
    Text {
        objectName: "calendarMonthTitle"
        x: 40
        width: titleRow.width - 80
        height: 40
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: titleRow.title
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 15 * Theme.textScale
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
    }
    Item {
        x: titleRow.width - 40
        width: 40
        height: 40
        TonalIconButton {
            objectName: "calendarNext"
            visible: titleRow.hasNext
            anchors.centerIn: parent
            iconCode: 0xE5CC
            tooltip: "Next month"
            onClicked: titleRow.next()
        }
    }
}
