import QtQuick
import Brelo.Ui

// One task of a progress list: its state's mark, the label and the optional detail.
Row {
    id: row
    property string label: ""
    property string taskState: "pending"
    property string detail: ""
    spacing: 8
    topPadding: 4
    bottomPadding: 4

    readonly property color _secondary: Theme.textSecondary
    readonly property color labelColor: taskState === "pending" ? Qt.rgba(_secondary.r, _secondary.g, _secondary.b, 0.4)
                                      : taskState === "inProgress" ? Theme.colors.onSurface
                                      : taskState === "completed" ? _secondary : Theme.colors.error

    Item {
        objectName: "taskStatus"
        width: 20
        height: 20
        Icon {
            visible: row.taskState !== "inProgress"
            anchors.centerIn: parent
            size: 16
            code: row.taskState === "completed" ? 0xE86C : row.taskState === "error" ? 0xE000 : 0xEF4A
            color: row.taskState === "completed" ? Theme.colors.primary
                 : row.taskState === "error" ? Theme.colors.error : Qt.rgba(row._secondary.r, row._secondary.g, row._secondary.b, 0.4)
        }
        CircularProgress {
            visible: row.taskState === "inProgress"
            anchors.centerIn: parent
            width: 16
            height: 16
        }
    }
    Column {
        width: row.width - 28
        Text {
            objectName: "taskLabel"
            width: parent.width
            text: row.label
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 13 * Theme.textScale
            font.weight: row.taskState === "inProgress" ? Font.DemiBold : Font.Normal
            color: row.labelColor
        }
        Text {
            visible: row.detail !== ""
            width: parent.width
            text: row.detail
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 10 * Theme.textScale
            color: Theme.textSecondary
        }
    }
}
