import QtQuick
import Brelo.Ui

// A button that shows a progress ring in place of its label while its action runs.
// `pressAction` (a function or null) runs on a press unless `isLoading`; a loading button
// keeps its enabled look and its size. `variant` and `buttonTheme` style it as UiButton.
UiButton {
    id: control
    property bool isLoading: false
    property var pressAction: null

    enabled: !!pressAction || isLoading
    onClicked: if (pressAction && !isLoading) pressAction()

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Text {
            id: label
            objectName: "loaderButtonLabel"
            anchors.centerIn: parent
            text: control.text
            font: control.font
            color: control._foreground
            opacity: control.isLoading ? 0 : 1
        }
        CircularProgress {
            objectName: "loaderButtonRing"
            visible: control.isLoading
            anchors.centerIn: parent
            width: 24
            height: 24
            strokeWidth: 3
            color: control._foreground
        }
    }
}
