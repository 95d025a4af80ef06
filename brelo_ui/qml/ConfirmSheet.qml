import QtQuick
import Brelo.Ui

// The narrow sheet of a yes/no question or a notice: badge, title, message and stacked
// buttons. `answered` gives true only for the confirm button.
PagedSheet {
    id: root
    objectName: "confirmSheet"
    property string message: ""
    property string title: ""
    property string topBarTitle: ""
    property Component child: null
    property int icon: 0xE645
    property string confirmLabel: "Confirm"
    // Empty: no cancel button.
    property string cancelLabel: "Cancel"
    property int confirmIcon: 0
    property string tone: "warning"

    signal answered(bool confirmed)

    maxWidth: 480
    onFinished: (result, hasValue) => answered(hasValue && result === true)

    pages: [
        PagedSheetPage {
            title: root.topBarTitle
            showCloseButton: root.dismissible && root.topBarTitle !== ""
            body: Component {
                SheetMessageBody {
                    title: root.title
                    message: root.message
                    icon: root.icon
                    tone: root.tone === "error" ? "error" : "warning"
                    child: root.child
                }
            }
            stickyActionBar: Component {
                SheetStackedActions {
                    primaryLabel: root.confirmLabel
                    primaryIcon: root.confirmIcon
                    primaryTheme: root.tone === "danger" || root.tone === "error" ? "dangerBold"
                                : root.tone === "warning" ? "warning" : ""
                    secondaryLabel: root.cancelLabel
                    onPrimaryClicked: root.finish(true)
                    onSecondaryClicked: root.finish(false)
                }
            }
        }
    ]
}
