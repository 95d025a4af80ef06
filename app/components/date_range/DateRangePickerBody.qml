import QtQuick
import Brelo.App

// The picker's content: the wide body from 620 wide, the compact body below; switching keeps
// the state, which lives in the view model.
Item {
    id: body
    required property DateRangePickerViewModel viewModel
    readonly property bool wide: width >= 620
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        objectName: body.wide ? "wideBody" : "compactBody"
        width: body.width
        active: body.viewModel !== null
        sourceComponent: body.wide ? wideBody : compactBody
    }
    Component {
        id: wideBody
        DateRangePickerWideBody { viewModel: body.viewModel }
    }
    Component {
        id: compactBody
        DateRangePickerCompactBody { viewModel: body.viewModel }
    }
}
