import QtQuick
import Brelo.Ui
import Brelo.App.Ordering

// The gift-receipt sheet with only receipts to reprint, one of them expired and one ticked.
Rectangle {
    id: scene
    width: 1100
    height: 760
    color: Theme.applicationBackground
    property var vm: null
    GiftReceiptSheetSamples { id: samples }
    Component {
        id: sheetComponent
        GiftReceiptSelectionSheet {}
    }
    // The choice is made once the sample order has loaded.
    Timer {
        id: choose
        interval: 100
        onTriggered: { const vm = scene.vm; vm.toggleReprint("r2") }
    }
    Component.onCompleted: {
        vm = samples.create("reprint")
        Sheets.show(scene, sheetComponent, { viewModel: vm })
        choose.start()
    }
}
