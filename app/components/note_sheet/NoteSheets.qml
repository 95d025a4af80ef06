pragma Singleton
import QtQuick
import Brelo.Ui

// Opens the note sheet: showNoteSheet(opener, note) returns the sheet; its `finished` gives
// the saved note (hasValue false when it was closed without saving).
QtObject {
    property Component _noteSheet: null

    function showNoteSheet(opener, note) {
        if (!_noteSheet) _noteSheet = Qt.createComponent("NoteSheet.qml")
        return Sheets.show(opener, _noteSheet, { note: note ? note : "" })
    }
}
