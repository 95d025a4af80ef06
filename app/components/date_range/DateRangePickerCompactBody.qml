import QtQuick
import Brelo.App

// The narrow picker: chip bars of the categories (and of the options of period to date and
// quarters), then one month.
Column {
    id: body
    required property DateRangePickerViewModel viewModel

    DateRangeChipBar {
        objectName: "categoryChips"
        width: body.width
        labels: body.viewModel.categoryLabels
        selectedIndex: body.viewModel.category
        onChipSelected: i => body.viewModel.selectCategory(i)
    }
    Item { width: 1; height: body.viewModel.category === 3 || body.viewModel.category === 4 ? 8 : 0 }
    DateRangeChipBar {
        objectName: "periodToDateChips"
        visible: body.viewModel.category === 3
        height: visible ? 36 : 0
        width: body.width
        labels: body.viewModel.periodToDateLabels
        selectedIndex: labels.indexOf(body.viewModel.label)
        onChipSelected: i => body.viewModel.selectPeriodToDate(i)
    }
    DateRangeChipBar {
        objectName: "quarterChips"
        visible: body.viewModel.category === 4
        height: visible ? 36 : 0
        width: body.width
        labels: body.viewModel.quarterLabels
        selectedIndex: labels.indexOf(body.viewModel.label)
        onChipSelected: i => body.viewModel.selectQuarter(i)
    }
    Item { width: 1; height: 16 }
    DateRangePickerPane {
        objectName: "pickerPane"
        width: body.width
        viewModel: body.viewModel
        twoMonths: false
    }
}
