import QtQuick
import Brelo.Ui
import Brelo.App.Ordering

// The take-away or table question for a menu item added to a sale with neither.
Rectangle {
    id: scene
    width: 1000
    height: 700
    color: Theme.applicationBackground
    Component.onCompleted: OrderRefSheets.showMenuItemActionSheet(scene)
}
