import QtQuick

// Tells the pinned header columns inside it whether the pane sits under an app bar
// (undefined: let each column ask its screen frame). Its children fill it.
Item {
    readonly property bool isPinnedPaneScope: true
    property var underAppBar: undefined
}
