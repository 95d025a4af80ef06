import QtQuick
import Brelo.Ui

// Asks what to do with a scanned order while the cart holds another sale: open it on its own
// ("open") or add it to this sale ("merge"). Closed any other way it finishes without a value.
PagedSheet {
    id: sheet
    objectName: "orderRefChoiceSheet"
    property string orderNo: ""
    property bool currentIsHeld: false
    maxWidth: 480

    pages: [
        PagedSheetPage {
            title: "Order " + sheet.orderNo
            body: Component {
                Column {
                    objectName: "orderRefChoiceBody"
                    topPadding: 8
                    bottomPadding: 16
                    spacing: 8
                    Text {
                        objectName: "orderRefChoiceParagraph"
                        width: parent.width
                        text: "The cart already has items. Add order " + sheet.orderNo
                              + " to this sale, or open it on its own."
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        color: Theme.colors.onSurface
                    }
                    Text {
                        objectName: "orderRefChoiceParkNote"
                        visible: !sheet.currentIsHeld
                        width: parent.width
                        text: "Opening it parks this sale. Get it back from Retrieve Sale."
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.colors.onSurfaceVariant
                    }
                }
            }
            stickyActionBar: Component {
                SheetStackedActions {
                    primaryLabel: "Open " + sheet.orderNo
                    secondaryLabel: "Add to this sale"
                    onPrimaryClicked: sheet.finish("open")
                    onSecondaryClicked: sheet.finish("merge")
                }
            }
        }
    ]
}
