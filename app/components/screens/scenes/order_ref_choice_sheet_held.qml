import QtQuick
import Brelo.Ui
import Brelo.App.Ordering

// The open-or-merge question while the sale on the register is already held (one paragraph).
Rectangle {
    id: scene
    width: 1000
    height: 700
    color: Theme.applicationBackground
    Component.onCompleted: OrderRefSheets.showOrderRefChoiceSheet(scene, true, "A-1042")
}
