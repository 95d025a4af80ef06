import QtQuick
import Brelo.Ui
import Brelo.App.Ordering

// The gift-receipt sheet on a wide screen: units to issue and receipts to reprint, three units chosen.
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
        onTriggered: { const vm = scene.vm; vm.moveToGift("l1"); vm.moveToGift("l3"); vm.moveToGift("l3") }
    }
    Component.onCompleted: {
        vm = samples.create("both")
        Sheets.show(scene, sheetComponent, { viewModel: vm })
        choose.start()
    }
}
