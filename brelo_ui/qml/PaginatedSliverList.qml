import QtQuick
import Brelo.Ui

// A list that pages through a search: a spinner while the first page loads, the error when
// it failed, the empty text for an empty result, else the items (each built by `delegate`
// as it scrolls into view, with `modelData` the item), followed by the footer of the page
// being loaded or the page that failed. It shows what it is given and holds no state.
ListView {
    id: root
    property string emptyText: ""
    property string errorText: "Something went wrong"
    // The snapshot: `items` undefined before the first page, else an array.
    property var items: undefined
    property bool isLoading: false
    property bool hasError: false
    property bool isLoadingMore: false
    property bool hasLoadMoreError: false
    readonly property string phase: KitRules.listPhase(items === undefined || items === null ? null : items.length,
                                                       isLoading, hasError, isLoadingMore, hasLoadMoreError)

    model: phase === "items" ? items : []
    header: Item {
        width: root.width
        implicitHeight: root.phase === "loading" ? 72
                      : root.phase === "error" ? errorColumn.implicitHeight + 32
                      : root.phase === "empty" ? emptyLabel.implicitHeight + 32 : 0
        height: implicitHeight
        CircularProgress {
            objectName: "listSpinner"
            visible: root.phase === "loading"
            width: 40; height: 40
            anchors.centerIn: parent
        }
        Column {
            id: errorColumn
            objectName: "listError"
            visible: root.phase === "error"
            width: parent.width - 32
            anchors.centerIn: parent
            spacing: 24
            Icon { anchors.horizontalCenter: parent.horizontalCenter; code: 0xE88E; color: Theme.colors.onSurfaceVariant }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.errorText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.colors.onSurface
            }
        }
        Text {
            id: emptyLabel
            objectName: "listEmpty"
            visible: root.phase === "empty"
            x: 16; y: 16
            width: parent.width - 32
            wrapMode: Text.Wrap
            text: root.emptyText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.colors.onSurfaceVariant
        }
    }
    footer: OnGoingBottomWidget {
        width: root.width
        errorText: root.errorText
        isLoadingMore: root.isLoadingMore
        hasLoadMoreError: root.hasLoadMoreError
    }
}
