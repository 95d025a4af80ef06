import QtQuick
import Brelo.Ui
import Brelo.App.Ordering

// The sheet's body: progress, the failure with "Retry", the empty message, or the mode switch
// over the issue panes or the reprint list.
Item {
    id: content
    objectName: "giftReceiptContent"
    required property GiftReceiptSelectionViewModel viewModel
    property real screenHeight: 800
    property real screenWidth: 1000
    readonly property bool singlePane: Theme.isSinglePane(screenWidth)
    readonly property string shown: viewModel.loading ? "loading"
                                    : viewModel.errorMessage !== "" ? "failed"
                                    : viewModel.empty ? "empty" : "panes"

    implicitHeight: shown === "panes" ? (singlePane ? screenHeight * 0.6 : 420) : 320

    // The message box: its content centred in a box 320 high.
    Item {
        objectName: "giftMessageBox"
        visible: content.shown !== "panes"
        width: content.width
        height: 320
        CircularProgress {
            objectName: "giftLoading"
            visible: content.shown === "loading"
            anchors.centerIn: parent
            width: 40
            height: 40
        }
        Column {
            visible: content.shown === "failed"
            anchors.centerIn: parent
            spacing: 12
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                code: 0xe000
                size: 40
                color: Theme.colors.error
            }
            Text {
                objectName: "giftErrorText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: content.viewModel.errorMessage
                font.family: Theme.fontFamily
                font.pixelSize: 16
                color: Theme.colors.onSurface
            }
            UiButton {
                objectName: "giftRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                variant: "tonal"
                text: "Retry"
                onClicked: content.viewModel.retry()
            }
        }
        Text {
            objectName: "giftEmptyText"
            visible: content.shown === "empty"
            anchors.centerIn: parent
            text: "No items to print"
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.colors.onSurfaceVariant
        }
    }

    Column {
        visible: content.shown === "panes"
        width: content.width
        height: content.implicitHeight
        spacing: 16

        Row {
            id: modeSwitch
            objectName: "giftModeSwitch"
            visible: content.viewModel.canSwitchMode
            height: visible ? 40 : 0
            spacing: 8
            UiButton {
                objectName: "giftModeIssue"
                size: "small"
                variant: content.viewModel.mode === "issue" ? "filled" : "outlined"
                text: "Issue new (" + content.viewModel.totalIssuableQuantity + ")"
                onClicked: content.viewModel.setMode("issue")
            }
            UiButton {
                objectName: "giftModeReprint"
                size: "small"
                variant: content.viewModel.mode === "reprint" ? "filled" : "outlined"
                text: "Reprint (" + content.viewModel.reprintableCount + ")"
                onClicked: content.viewModel.setMode("reprint")
            }
        }

        Loader {
            objectName: "giftPaneLoader"
            width: content.width
            height: parent.height - (modeSwitch.visible ? modeSwitch.height + 16 : 0)
            // Once replaced, the issue panes come back showing "Gift Receipt".
            sourceComponent: content.shown !== "panes" ? null
                             : content.viewModel.showReprintPane ? reprintPane : issuePanes
        }
    }

    Component {
        id: issuePanes
        ResponsiveDualPane {
            objectName: "giftIssuePanes"
            screenWidth: content.screenWidth
            instruction: "Tap an item under Available Items to add it to the Gift Receipt."
            leftLabel: "Gift Receipt"
            rightLabel: "Available Items"
            leftPane: Component {
                GiftReceiptPane {
                    objectName: "giftPane"
                    viewModel: content.viewModel
                    giftPane: true
                }
            }
            rightPane: Component {
                GiftReceiptPane {
                    objectName: "availablePane"
                    viewModel: content.viewModel
                    giftPane: false
                }
            }
        }
    }

    Component {
        id: reprintPane
        Column {
            objectName: "giftReprintPane"
            spacing: 12
            DualPaneInstruction {
                width: parent.width
                text: "Each copy prints marked REPRINT. The code stays valid for one return only."
            }
            ListView {
                width: parent.width
                height: parent.height - y
                clip: true
                spacing: 8
                model: content.viewModel.reprints
                delegate: GiftReceiptReprintTile {
                    width: ListView.view.width
                    viewModel: content.viewModel
                }
            }
        }
    }
}
