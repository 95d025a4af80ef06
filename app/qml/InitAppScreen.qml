import QtQuick
import Brelo.Ui

// The start-up status screen: the checklist of the start-up tasks.
Rectangle {
    id: root
    objectName: "initAppScreen"
    property QtObject model: null
    property real textScale: 1.0
    color: Theme.applicationBackground

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 10
        Text {
            text: "Getting the till ready"
            font.family: Theme.fontFamily
            font.pixelSize: 22 * root.textScale
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
        Repeater {
            model: root.model ? root.model.tasks : []
            delegate: Row {
                required property var modelData
                spacing: 10
                Text {
                    text: modelData.state === "completed" ? String.fromCodePoint(0xE86C)
                        : modelData.state === "error" ? String.fromCodePoint(0xE000)
                        : String.fromCodePoint(0xE88B)
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 18
                    color: modelData.state === "error" ? Theme.colors.error : Theme.colors.primary
                }
                Text {
                    text: modelData.label + (modelData.detail !== "" ? " — " + modelData.detail : "")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14 * root.textScale
                    color: Theme.colors.onSurface
                }
            }
        }
    }
}
