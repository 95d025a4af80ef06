import QtQuick

// One page of a PagedSheet: its top band, body and sticky action bar.
QtObject {
    property string title: ""
    property string subtitle: ""
    // The page the back button shows; -1 for a page without a back button.
    property int parentIndex: -1
    property bool showCloseButton: true
    property Component trailingNavBarWidget: null
    property Component body: null
    property Component stickyActionBar: null
    property real bodyHorizontalPadding: 16
    property real bodyVerticalPadding: 0

    readonly property bool hasTitle: title !== ""
    readonly property real navigationBarHeight: subtitle !== "" ? 106 : 84
    readonly property bool dragEnabled: parentIndex < 0
}
