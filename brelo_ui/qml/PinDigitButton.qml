import QtQuick
import Brelo.Ui
import QtQuick.Templates as T

// One round digit key of the PIN pad: 80 across, tonal, lifted by 1. `clicked` is the press
// of the key; `digit` is what it shows and passes on.
T.Button {
    id: control
    objectName: "pinDigitButton"
    property string digit: ""
    implicitWidth: 80
    implicitHeight: 80
    padding: 0
    focusPolicy: Qt.NoFocus
    text: digit
    Accessible.name: digit

    contentItem: Text {
        text: control.digit
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.weight: Font.Bold
        color: Theme.colors.onSecondaryContainer
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {
        // Elevation 1: a faint drop under the circle (no shader effects).
        Rectangle {
            width: parent.width; height: parent.height; y: 1
            radius: width / 2
            color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, 0.18)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: control.down ? Qt.darker(Theme.colors.secondaryContainer, 1.08) : Theme.colors.secondaryContainer
        }
    }
}
