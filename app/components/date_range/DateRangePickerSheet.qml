import QtQuick
import Brelo.Ui
import Brelo.App

// The date-range picker's sheet: one page "Select dates". "Apply" closes it with the
// selection ({start, end, label}); "Cancel", the close button and dismissing close it with
// nothing.
PagedSheet {
    id: sheet
    objectName: "dateRangePickerSheet"
    required property DateRangePickerViewModel viewModel

    pages: [
        PagedSheetPage {
            title: "Select dates"
            body: Component {
                DateRangePickerBody { viewModel: sheet.viewModel }
            }
            stickyActionBar: Component {
                DateRangePickerFooter {
                    viewModel: sheet.viewModel
                    onCancelled: sheet.dismiss()
                    onApplied: result => sheet.finish(result)
                }
            }
        }
    ]
}
