import QtQuick
import Brelo.Ui

Rectangle {
    id: root
    color: Theme.colors.surface
    Component.onCompleted: Sheets.showConfirmSheet(root, "The line was already sent to the kitchen; removing it voids it.",
                                                   "Remove Margherita?", { tone: "danger", confirmLabel: "Void line", topBarTitle: "Cart" })
}
