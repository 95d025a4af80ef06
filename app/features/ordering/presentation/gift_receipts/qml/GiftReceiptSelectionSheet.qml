import QtQuick
import Brelo.Ui
import Brelo.App.Ordering

// The gift-receipt sheet: units of the order's lines to issue new gift receipts for, or the
// order's receipts to print again. Everything it shows comes from `viewModel`; closing it any
// way but "Print Selected" finishes the view model without a choice.
PagedSheet {
    id: sheet
    objectName: "giftReceiptSheet"
    required property GiftReceiptSelectionViewModel viewModel
    maxWidth: 880

    onFinished: (result, hasValue) => { if (!hasValue) viewModel.cancel() }

    pages: [
        PagedSheetPage {
            title: "Gift Receipt"
            body: Component {
                GiftReceiptSelectionContent {
                    viewModel: sheet.viewModel
                    screenHeight: sheet.height
                    screenWidth: sheet.width
                }
            }
            stickyActionBar: Component {
                Item {
                    implicitHeight: 48
                    UiButton {
                        objectName: "giftAllAction"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        variant: "text"
                        text: sheet.viewModel.allActionLabel
                        iconCode: sheet.viewModel.allActionIcon === "clear_all" ? 0xe0b8
                                  : sheet.viewModel.allActionIcon === "done_all" ? 0xe877 : 0xe5c4
                        onClicked: sheet.viewModel.allAction()
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        UiButton {
                            objectName: "giftCancel"
                            variant: "outlined"
                            text: "Cancel"
                            onClicked: sheet.dismiss()
                        }
                        UiButton {
                            objectName: "giftPrint"
                            variant: "filled"
                            iconCode: 0xe8ad
                            enabled: sheet.viewModel.totalTicketCount >= 1
                            text: sheet.viewModel.totalTicketCount >= 1
                                  ? "Print Selected (" + sheet.viewModel.totalTicketCount + ")" : "Print Selected"
                            onClicked: {
                                const choice = sheet.viewModel.choice()
                                sheet.viewModel.print()
                                sheet.finish(choice)
                            }
                        }
                    }
                }
            }
        }
    ]
}
