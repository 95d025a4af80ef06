import QtQuick
import Brelo.Ui

// A popup numeric keypad in its frosted card over a busy screen, and the docked alphanumeric
// keyboard at the bottom.
Rectangle {
    id: scene
    color: Theme.applicationBackground

    // Something behind the card, to show it is translucent.
    Grid {
        x: 24; y: 24
        columns: 4
        spacing: 12
        Repeater {
            model: 12
            Rectangle {
                width: 200; height: 90; radius: 12
                color: Theme.family(["pending", "success", "warning", "magenta"][index % 4]).toneContainer
                Text {
                    x: 12; y: 12
                    text: ["Espresso", "Latte", "Croissant", "Water"][index % 4]
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    color: Theme.colors.onSurface
                }
            }
        }
    }

    FrostedKeypadCard {
        x: 120; y: 60
        screenWidth: scene.width
        Grid {
            columns: 3
            spacing: 8
            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", ",", "0", "⌫"]
                Rectangle {
                    width: 106; height: 56; radius: 12
                    color: Theme.colors.surfaceContainerHighest
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        font.family: Theme.fontFamily
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: Theme.colors.onSurface
                    }
                }
            }
        }
    }

    OnScreenKeyboardOverlay {
        bottomInset: 0
        Column {
            width: parent.width
            spacing: 8
            Repeater {
                model: ["QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"]
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    Repeater {
                        model: modelData.split("")
                        Rectangle {
                            width: 64; height: 48; radius: 8
                            color: Theme.colors.surface
                            Text {
                                anchors.centerIn: parent
                                text: modelData
                                font.family: Theme.fontFamily
                                font.pixelSize: 18
                                color: Theme.colors.onSurface
                            }
                        }
                    }
                }
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 420; height: 48; radius: 8
                color: Theme.colors.surface
            }
        }
    }
}
