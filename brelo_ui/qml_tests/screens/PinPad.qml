import QtQuick
import Brelo.Ui

Rectangle {
    color: Theme.colors.surface
    Row {
        anchors.centerIn: parent
        spacing: 72
        Column {
            spacing: 32
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Enter your PIN"
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: Theme.colors.onSurface
            }
            PinSpheres { anchors.horizontalCenter: parent.horizontalCenter; filledCount: 2; total: 4 }
            PinKeypad { enteredLength: 2; hardwareKeyboardEnabled: false }
        }
        Column {
            spacing: 32
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Verifying…"
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: Theme.colors.onSurface
            }
            PinSpheres { anchors.horizontalCenter: parent.horizontalCenter; filledCount: 4; total: 4 }
            PinKeypad {
                enteredLength: 4
                isLoading: true
                highlightSubmit: true
                submitIcon: 0xE5CA
                hardwareKeyboardEnabled: false
            }
        }
        Column {
            spacing: 32
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Manager approval"
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: Theme.colors.onSurface
            }
            PinSpheres { anchors.horizontalCenter: parent.horizontalCenter; filledCount: 3; total: 4 }
            PinKeypad { enteredLength: 3; highlightSubmit: true; submitIcon: 0xE5CA; hardwareKeyboardEnabled: false }
        }
    }
}
