import QtQuick
import Brelo.Ui
import Brelo.App

// The progress of start-up or resynchronisation tasks: a bar at completed over all (red
// when `hasError`) and a card with one row per task. Nothing without tasks.
Column {
    id: list
    // [{label, taskState, detail}]
    property var tasks: []
    property bool hasError: false
    readonly property real progress: TileRules.progress(tasks.map(t => t.taskState))
    visible: tasks.length > 0
    spacing: 8

    Rectangle {
        objectName: "taskProgressTrack"
        width: list.width
        height: 4
        radius: 4
        color: Theme.colors.surfaceContainer
        Rectangle {
            objectName: "taskProgressBar"
            width: parent.width * list.progress
            height: 4
            radius: 4
            color: list.hasError ? Theme.colors.error : Theme.colors.primary
        }
    }
    Rectangle {
        objectName: "taskCard"
        width: list.width
        height: rows.implicitHeight + 24
        radius: 12
        color: Theme.colors.surfaceContainerHigh
        Column {
            id: rows
            x: 16
            y: 12
            width: parent.width - 32
            Repeater {
                model: list.tasks
                delegate: TaskProgressRow {
                    required property var modelData
                    width: rows.width
                    label: modelData.label || ""
                    taskState: modelData.taskState || "pending"
                    detail: modelData.detail || ""
                }
            }
        }
    }
}
