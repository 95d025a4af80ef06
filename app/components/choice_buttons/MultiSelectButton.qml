import QtQuick
import Brelo.Ui
import Brelo.App

// One entry of a group where several values may be chosen up to `maxSelection`: a primary
// pill with a check badge while chosen. A tap removes a chosen value, adds an unchosen one
// while the group has room, and reports the resulting set in every case. `validationMessage`
// is the group's check ("" when it passes); the button shows no error itself.
Item {
    id: button
    property var selectedValues: []
    property string value: ""
    property int maxSelection: 1
    property int minSelection: 0
    property string label: ""
    signal changed(var values)

    readonly property bool isSelected: selectedValues.indexOf(value) >= 0
    readonly property bool canSelectMore: selectedValues.length < maxSelection
    readonly property string validationMessage: ChoiceButtonRules.validate(selectedValues, minSelection)

    implicitWidth: content.implicitWidth + 32
    implicitHeight: 48

    Rectangle {
        objectName: "multiSelectBackground"
        anchors.fill: parent
        radius: button.isSelected ? height / 2 : 12
        color: button.isSelected ? Theme.colors.primary : Theme.colors.tertiaryContainer
        Behavior on color { ColorAnimation { duration: Theme.motionDuration(600) } }
        Behavior on radius { NumberAnimation { duration: Theme.motionDuration(600) } }
    }
    Row {
        id: content
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        Text {
            objectName: "multiSelectLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - 64)
            text: button.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 14 * Theme.textScale
            font.weight: Font.Medium
            color: button.isSelected ? Theme.colors.onPrimary : Theme.colors.onTertiaryContainer
        }
        Item {
            width: 32
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            RoundedIcon {
                objectName: "multiSelectBadge"
                x: 16
                opacity: button.isSelected ? 1 : 0
                visible: opacity > 0
                icon: 0xE5CA
                size: 16
                color: Theme.colors.primary
                backgroundColor: Theme.colors.onPrimary
                insets: 0
                Behavior on opacity { NumberAnimation { duration: Theme.motionDuration(600) } }
            }
        }
    }
    TapHandler { onTapped: button.changed(ChoiceButtonRules.toggled(button.selectedValues, button.value, button.maxSelection)) }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
