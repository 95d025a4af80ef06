import QtQuick
import Brelo.Ui

// Full-width buttons 8 apart: the primary one, and a tonal secondary one when labelled.
Column {
    id: root
    property string primaryLabel: ""
    property int primaryIcon: 0
    property string primaryTheme: ""
    property string secondaryLabel: ""
    signal primaryClicked()
    signal secondaryClicked()

    spacing: 8
    width: parent ? parent.width : implicitWidth

    UiButton {
        objectName: "primaryAction"
        width: root.width
        minimumHeight: 56
        text: root.primaryLabel
        iconCode: root.primaryIcon
        buttonTheme: root.primaryTheme
        onClicked: root.primaryClicked()
    }
    UiButton {
        objectName: "secondaryAction"
        visible: root.secondaryLabel !== ""
        width: root.width
        minimumHeight: 56
        variant: "tonal"
        text: root.secondaryLabel
        onClicked: root.secondaryClicked()
    }
}
