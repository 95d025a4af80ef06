import QtQuick
import Brelo.Ui

// The detail page on narrow layouts: asks to be closed when the list's selection goes away
// (bind `hasSelection` to the state holder's view model).
SplitViewRouteScaffold {
    id: root
    property bool hasSelection: false
    signal closeRequested()
    property bool _hadSelection: hasSelection
    Connections {
        target: root.header
        ignoreUnknownSignals: true
        function onBackRequested() { root.closeRequested() }
    }
    onHasSelectionChanged: {
        if (_hadSelection && !hasSelection) closeRequested()
        _hadSelection = hasSelection
    }
}
