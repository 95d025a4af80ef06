import QtQuick
import Brelo.Ui
import Brelo.App

// The start-up status screen: the checklist of the start-up tasks.
Rectangle {
    id: root
    objectName: "initAppScreen"
    property DovezADA app: null
    property InitAppViewModel model: app ? app.initApp : null
    color: Theme.applicationBackground

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 10
        Text {
            text: "Getting the till ready"
            font.family: Theme.fontFamily
            font.pixelSize: 22 * Theme.textScale
            font.weight: Font.DemiBold
            color: Theme.colors.onSurface
        }
        Repeater {
            model: root.model ? root.model.tasks : null
            delegate: Row {
                id: task
                required property string label
                required property string taskState
                required property string detail
                spacing: 10
                Text {
                    text: task.taskState === "completed" ? String.fromCodePoint(0xE86C)
                        : task.taskState === "error" ? String.fromCodePoint(0xE000)
                        : String.fromCodePoint(0xE88B)
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 18
                    color: task.taskState === "error" ? Theme.colors.error : Theme.colors.primary
                }
                Text {
                    text: task.label + (task.detail !== "" ? " — " + task.detail : "")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14 * Theme.textScale
                    color: Theme.colors.onSurface
                }
            }
        }
    }
}
