import QtQuick
import Brelo.Ui
import Brelo.App.Ordering

// The open-or-merge question for a scanned order while another sale is on the register (not
// held yet: two paragraphs).
Rectangle {
    id: scene
    width: 1000
    height: 700
    color: Theme.applicationBackground
    Component.onCompleted: OrderRefSheets.showOrderRefChoiceSheet(scene, false, "A-1042")
}
