import QtQuick
import Brelo.Ui
import Brelo.App

// A search icon that expands, through its caller, into a search bar of a given width.
Item {
    id: root
    objectName: "expandingSearchField"
    property string query: ""
    property bool isExpanded: false
    property string tooltip: "Search"
    property string hintText: ""
    property real barWidth: 280

    signal changed(string text)
    signal expand()
    signal collapse()

    implicitWidth: isExpanded ? barWidth : 40
    implicitHeight: 40

    TextEditingController { id: ownController }
    Component.onCompleted: ownController.text = query
    onQueryChanged: if (query === "" && ownController.text !== "") ownController.clear()

    Item {
        objectName: "expandSearchIcon"
        visible: !root.isExpanded
        width: 40
        height: 40
        Icon { anchors.centerIn: parent; code: 0xe8b6; size: 24 }
        TapHandler { onTapped: root.expand() }
    }
    Loader {
        active: root.isExpanded
        sourceComponent: PrimarySearchBar {
            width: root.barWidth
            height: 40
            controller: ownController
            hintText: root.hintText
            showCancelAlways: true
            autofocus: true
            onSearch: text => root.changed(text)
            onCancel: {
                root.changed("")
                root.collapse()
            }
        }
    }
}
