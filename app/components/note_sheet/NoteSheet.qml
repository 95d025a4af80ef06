import QtQuick
import Brelo.Ui
import Brelo.App

// The note sheet: a note field with "Clear" and "Save note". It finishes with the saved note
// (blanks trimmed, possibly empty); closed any other way it finishes without a value.
PagedSheet {
    id: sheet
    objectName: "noteSheet"
    property string note: ""
    maxWidth: 480

    TextEditingController { id: noteController }
    Component.onCompleted: noteController.text = note

    pages: [
        PagedSheetPage {
            title: "Note"
            body: Component {
                Item {
                    implicitHeight: noteField.implicitHeight + 32
                    PopupKeyboardFormField {
                        id: noteField
                        objectName: "noteField"
                        x: 16
                        y: 16
                        width: parent.width - 32
                        controller: noteController
                        popupKeyboardType: "alphanumeric"
                        hintText: "Add a note"
                        autofocus: true
                        minLines: 3
                        maxLines: 6
                        clearInitialOnFirstInput: false
                        unfocusOnSubmit: true
                    }
                }
            }
            stickyActionBar: Component {
                Row {
                    layoutDirection: Qt.RightToLeft
                    spacing: 12
                    UiButton {
                        objectName: "saveNoteButton"
                        text: "Save note"
                        variant: "filled"
                        onClicked: sheet.finish(NoteSheetRules.savedNote(noteController.text))
                    }
                    UiButton {
                        objectName: "clearNoteButton"
                        text: "Clear"
                        variant: "outlined"
                        enabled: noteController.text !== ""
                        onClicked: noteController.clear()
                    }
                }
            }
        }
    ]
}
