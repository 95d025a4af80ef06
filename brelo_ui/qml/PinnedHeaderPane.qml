import QtQuick
import Brelo.Ui

// The usual work pane: a pinned header column with 40-high controls on a pinned pane surface.
PinnedPaneSurface {
    id: pane
    property Component header: null
    property Component body: null
    property bool rawHeader: false
    child: Component {
        PinnedHeaderColumn {
            header: pane.header
            body: pane.body
            rawHeader: pane.rawHeader
        }
    }
}
