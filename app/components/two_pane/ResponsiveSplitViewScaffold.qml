import QtQuick
import Brelo.Ui
import Brelo.App

// The list-and-detail frame: from 840 wide the rail and the detail side by side, the rail's
// share taken from the till's shared store (0.22 while nothing is stored, kept within 0.15
// and 0.4) and written back at the end of each drag; below 840 the narrow body.
Item {
    id: root
    objectName: "splitViewScaffold"
    property Component rail: null
    property Component detail: null
    property Component narrowBody: null
    // The till's shared rail share; none: 0.22 and nothing is kept.
    property RailSplitRatioModel ratioStore: null
    readonly property real wideBreakpoint: 840
    readonly property bool wide: width >= wideBreakpoint

    Loader {
        objectName: root.wide ? "splitViewWide" : "splitViewNarrow"
        width: root.width
        height: root.height
        sourceComponent: root.wide ? wideLayout : root.narrowBody
    }
    Component {
        id: wideLayout
        ResizablePane {
            objectName: "splitViewPanes"
            firstPane: root.rail
            secondPane: root.detail
            initialFraction: root.ratioStore ? root.ratioStore.ratio : 0.22
            onCommitted: fraction => { if (root.ratioStore) root.ratioStore.set(fraction) }
        }
    }
}
