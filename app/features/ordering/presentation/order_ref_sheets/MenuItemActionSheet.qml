import QtQuick
import Brelo.Ui

// Asks take-away or table for a menu item added to an order that has neither. It closes only
// by a choice: no title, no close button, no closing by tapping outside or dragging.
PagedSheet {
    id: sheet
    objectName: "menuItemActionSheet"
    maxWidth: 480
    dismissible: false

    pages: [
        PagedSheetPage {
            showCloseButton: false
            body: Component {
                Item {
                    implicitHeight: dialog.implicitHeight + 32
                    MenuItemActionDialog {
                        id: dialog
                        y: 16
                        width: parent.width
                        onChosen: (choice) => sheet.finish(choice)
                    }
                }
            }
        }
    ]
}
