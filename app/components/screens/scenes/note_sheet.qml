import QtQuick
import Brelo.Ui
import Brelo.App

// The note sheet open over a screen, with a note in it.
Rectangle {
    id: scene
    width: 1000
    height: 700
    color: Theme.applicationBackground
    Component.onCompleted: NoteSheets.showNoteSheet(scene, "No onions, extra sauce on the side")
}
