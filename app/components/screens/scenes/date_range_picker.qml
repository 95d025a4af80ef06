import QtQuick
import Brelo.Ui
import Brelo.App

// The date-range picker wide (two months, side column) and narrow (chip bars, one month).
Rectangle {
    width: 1240
    height: 760
    color: Theme.applicationBackground

    component Frame: Rectangle {
        id: frame
        property alias viewModel: body.viewModel
        property string caption: ""
        radius: 16
        color: Theme.colors.surface
        height: column.implicitHeight + 48
        Column {
            id: column
            x: 24
            y: 24
            width: frame.width - 48
            spacing: 16
            Text {
                text: frame.caption
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.colors.onSurface
            }
            DateRangePickerBody { id: body; width: parent.width }
            DateRangePickerFooter { width: parent.width; viewModel: body.viewModel }
        }
    }

    DateRangePickerViewModel { id: wideModel; now: "2025-03-12T10:00:00"; initialStart: "2025-03-03"; initialEnd: "2025-03-09" }
    DateRangePickerViewModel {
        id: narrowModel
        now: "2025-03-12T10:00:00"
        Component.onCompleted: selectCategory(2)
    }

    Row {
        x: 24
        y: 24
        spacing: 24
        Frame { width: 760; caption: "Select dates (wide)"; viewModel: wideModel }
        Frame { width: 410; caption: "Select dates (narrow)"; viewModel: narrowModel }
    }
    DateRangePickerChip {
        x: 24
        y: 680
        label: "3 Mar \u2013 9 Mar 2025"
    }
}
