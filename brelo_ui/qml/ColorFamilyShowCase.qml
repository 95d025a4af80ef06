import QtQuick
import Brelo.Ui

// The four colours of one family as labelled swatches, scrolling when short of room.
Flickable {
    id: root
    // {tone, onTone, toneContainer, onToneContainer}
    property var family: ({})
    contentWidth: width
    contentHeight: column.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        width: root.width
        Repeater {
            model: [["Color", "tone"], ["On Color", "onTone"], ["Color Container", "toneContainer"],
                    ["On Color Container", "onToneContainer"]]
            ColorSwatchRow {
                width: column.width
                label: modelData[0]
                swatch: root.family[modelData[1]] || "black"
                elideLabel: true
            }
        }
    }
}
