import QtQuick
import Brelo.Ui
import Brelo.App.Ordering

// The gift-receipt sheet for an order with nothing to print.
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
        onTriggered: { const vm = scene.vm;  }
    }
    Component.onCompleted: {
        vm = samples.create("empty")
        Sheets.show(scene, sheetComponent, { viewModel: vm })
        choose.start()
    }
}
