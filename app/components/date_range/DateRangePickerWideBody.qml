import QtQuick
import Brelo.App

// The wide picker: a side column 188 wide (the categories, or the options of period to date
// and quarters under a back arrow), then two months.
Row {
    id: body
    required property DateRangePickerViewModel viewModel
    spacing: 20

    Item {
        objectName: "sideColumn"
        width: 188
        height: side.item ? side.item.implicitHeight : 0
        Loader {
            id: side
            width: parent.width
            sourceComponent: body.viewModel.category === 3 ? periodToDate
                           : body.viewModel.category === 4 ? quarters : categories
        }
    }
    DateRangePickerPane {
        objectName: "pickerPane"
        width: body.width - 188 - 20
        viewModel: body.viewModel
        twoMonths: true
    }

    Component {
        id: categories
        DateRangeCategorySidebar {
            objectName: "categorySidebar"
            labels: body.viewModel.categoryLabels
            selected: body.viewModel.category
            onCategorySelected: c => body.viewModel.selectCategory(c)
        }
    }
    Component {
        id: periodToDate
        DateRangeOptionsSublist {
            objectName: "periodToDateSublist"
            title: "Period to date"
            labels: body.viewModel.periodToDateLabels
            selectedLabel: body.viewModel.label
            onBack: body.viewModel.selectCategory(5)
            onOptionSelected: i => body.viewModel.selectPeriodToDate(i)
        }
    }
    Component {
        id: quarters
        DateRangeOptionsSublist {
            objectName: "quarterSublist"
            title: "Quarters"
            labels: body.viewModel.quarterLabels
            selectedLabel: body.viewModel.label
            onBack: body.viewModel.selectCategory(5)
            onOptionSelected: i => body.viewModel.selectQuarter(i)
        }
    }
}
