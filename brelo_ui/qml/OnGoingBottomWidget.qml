import QtQuick
import Brelo.Ui

// The footer of a paginated list: a spinner while a further page loads, the error after
// one failed, nothing otherwise.
Item {
    id: root
    property string errorText: "Something went wrong"
    property bool isLoadingMore: false
    property bool hasLoadMoreError: false
    readonly property string phase: KitRules.listFooter(isLoadingMore, hasLoadMoreError)

    implicitHeight: phase === "loadingMore" ? spinner.height + 24
                  : phase === "loadMoreError" ? failure.implicitHeight + 24 : 0
    CircularProgress {
        id: spinner
        objectName: "footerSpinner"
        visible: root.phase === "loadingMore"
        width: 32; height: 32
        x: (root.width - width) / 2
        y: 12
    }
    Column {
        id: failure
        objectName: "footerError"
        visible: root.phase === "loadMoreError"
        y: 12
        width: root.width - 24
        x: 12
        spacing: 20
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
}
