import QtQuick
import Brelo.Ui

// Shown instead of the till when start-up failed: what happened (the cause first when it is
// known, with the file concerned), the report's reference, the error's details and a Restart
// button where restarting can help.
Rectangle {
    id: root
    objectName: "startupFailure"
    property QtObject failure: null
    color: Theme.applicationBackground

    InlineSheetCard {
        anchors.centerIn: parent
        width: parent.width
        maxWidth: 480

        Column {
            width: parent.width
            spacing: 0
            SheetMessageBody {
                objectName: "failureMessage"
                width: parent.width - 48
                anchors.horizontalCenter: parent.horizontalCenter
                title: root.failure ? root.failure.title : ""
                message: root.failure ? root.failure.body : ""
                icon: 0xE000
                tone: "error"
            }
            Item { width: 1; height: 16 }
            Rectangle {
                id: details
                objectName: "errorDetails"
                visible: root.failure !== null && root.failure.hasDetails
                width: parent.width - 48
                anchors.horizontalCenter: parent.horizontalCenter
                height: visible ? detailsColumn.height + 16 : 0
                radius: 8
                color: Theme.colors.surfaceContainerHighest
                border.color: Theme.cardOutline
                property bool copied: false
                Timer { id: copiedTimer; interval: 2000; onTriggered: details.copied = false }

                Column {
                    id: detailsColumn
                    x: 12; y: 8
                    width: parent.width - 24
                    spacing: 6
                    Row {
                        width: parent.width
                        spacing: 8
                        Text {
                            text: String.fromCodePoint(0xE868)
                            font.family: Theme.iconFontFamily
                            font.pixelSize: 18
                            color: Theme.colors.onSurface
                        }
                        Text {
                            text: "Error details"
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: Theme.colors.onSurface
                            width: parent.width - 60
                        }
                        Text {
                            objectName: "copyError"
                            text: String.fromCodePoint(details.copied ? 0xE876 : 0xE14D)
                            font.family: Theme.iconFontFamily
                            font.pixelSize: 18
                            color: Theme.colors.primary
                            TapHandler {
                                onTapped: {
                                    if (root.failure) root.failure.copyDetails()
                                    details.copied = true
                                    copiedTimer.restart()
                                }
                            }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.sheetDivider }
                    Flickable {
                        width: parent.width
                        height: Math.min(detailsText.implicitHeight, 120)
                        contentHeight: detailsText.implicitHeight
                        clip: true
                        TextEdit {
                            id: detailsText
                            objectName: "detailsText"
                            width: parent.width
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            text: root.failure ? root.failure.details : ""
                            font.family: Theme.monoFontFamily
                            font.pointSize: 11.5
                            color: Theme.colors.onSurface
                        }
                    }
                }
            }
            Item { width: 1; height: 16 }
            Rectangle {
                visible: restartBar.visible
                width: parent.width; height: 1; color: Theme.sheetDivider
            }
            Item {
                id: restartBar
                // Offered only where restarting can help.
                visible: root.failure === null || root.failure.canRestart
                width: parent.width
                height: visible ? 72 : 0
                UiButton {
                    objectName: "restartButton"
                    anchors.centerIn: parent
                    width: parent.width - 48
                    text: "Restart"
                    iconCode: 0xE5D5
                    onClicked: if (root.failure) root.failure.restart()
                }
            }
        }
    }
}
