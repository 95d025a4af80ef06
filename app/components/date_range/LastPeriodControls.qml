import QtQuick
import Brelo.Ui

// "Last [N] [unit] [x] Include today". The count field keeps what is typed: it takes `count`
// only when it is made. A change of the text sends the number when it reads as one above 0;
// an empty, zero or unreadable text sends nothing.
Row {
    id: controls
    property int count: 7
    property int unit: 0
    property bool includeToday: true
    property var unitLabels: ["Days", "Weeks", "Months", "Quarters", "Years"]
    signal countEdited(int count)
    signal unitEdited(int unit)
    signal includeTodayEdited(bool value)
    spacing: 12

    function _countText(text) {
        if (!/^[0-9]+$/.test(text)) return
        const n = parseInt(text, 10)
        if (n > 0 && n <= 2147483647) controls.countEdited(n)
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "Last"
        font.family: Theme.fontFamily
        font.pixelSize: 14 * Theme.textScale
        color: Theme.colors.onSurface
    }
    Rectangle {
        width: 72
        height: 40
        radius: 8
        color: "transparent"
        border.width: countInput.activeFocus ? 2 : 1
        border.color: countInput.activeFocus ? Theme.colors.primary : Theme.colors.outline
        TextInput {
            id: countInput
            objectName: "countField"
            anchors.fill: parent
            anchors.margins: 8
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            font.family: Theme.fontFamily
            font.pixelSize: 14 * Theme.textScale
            color: Theme.colors.onSurface
            selectByMouse: true
            clip: true
            Component.onCompleted: text = String(controls.count)
            onTextEdited: controls._countText(text)
        }
    }
    LastUnitDropdown {
        objectName: "unitDropdown"
        anchors.verticalCenter: parent.verticalCenter
        width: 140
        unit: controls.unit
        labels: controls.unitLabels
        onUnitChosen: u => controls.unitEdited(u)
    }
    Item {
        objectName: "includeToday"
        anchors.verticalCenter: parent.verticalCenter
        width: includeRow.implicitWidth + 12
        height: 40
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: includeHover.hovered ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.06) : "transparent"
        }
        Row {
            id: includeRow
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Rectangle {
                objectName: "includeTodayBox"
                width: 18
                height: 18
                radius: 3
                anchors.verticalCenter: parent.verticalCenter
                color: controls.includeToday ? Theme.colors.primary : "transparent"
                border.width: controls.includeToday ? 0 : 2
                border.color: Theme.colors.onSurfaceVariant
                Icon {
                    visible: controls.includeToday
                    anchors.centerIn: parent
                    code: 0xE5CA
                    size: 16
                    color: Theme.colors.onPrimary
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Include today"
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 14 * Theme.textScale
                color: Theme.colors.onSurface
            }
        }
        HoverHandler { id: includeHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: controls.includeTodayEdited(!controls.includeToday) }
    }
}
