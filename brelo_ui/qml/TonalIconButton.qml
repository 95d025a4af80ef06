import QtQuick
import Brelo.Ui
import QtQuick.Templates as T

// A round filled-tonal icon button (back and close of sheets).
T.Button {
    id: control
    property int iconCode: 0
    property string tooltip: ""
    implicitWidth: 40
    implicitHeight: 40
    Accessible.name: tooltip
    contentItem: Icon {
        code: control.iconCode
        size: 22
        color: Theme.colors.onSecondaryContainer
    }
    background: Rectangle {
        radius: width / 2
        color: control.down ? Qt.darker(Theme.colors.secondaryContainer, 1.08) : Theme.colors.secondaryContainer
    }
}
