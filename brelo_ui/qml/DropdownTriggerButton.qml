import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// A closed field that looks like an outlined text field, 56 high, and opens a picker when
// tapped (`tapAction`, a function or null, runs only while `enabled`).
Item {
    id: field
    property string displayText: ""
    property string hintText: ""
    property string labelText: ""
    property bool isLoading: false
    property bool hasError: false
    property var tapAction: null

    readonly property bool hasValue: displayText.length > 0
    // The label rests inside exactly when there is nothing to show.
    readonly property bool labelFloats: hasValue || isLoading
    readonly property color _accent: hasError ? Theme.colors.error : Theme.colors.onSurfaceVariant
    readonly property color _disabledOnSurface: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.38)

    implicitWidth: 280
    implicitHeight: 56
    height: 56
    Accessible.role: Accessible.ComboBox
    Accessible.name: labelText
    Accessible.description: displayText

    T.AbstractButton {
        id: tapArea
        anchors.fill: parent
        onClicked: if (field.enabled && field.tapAction) field.tapAction()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 4
            color: tapArea.down ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.08)
                                : "transparent"
        }
        contentItem: Item {}
    }

    Rectangle {
        objectName: "triggerOutline"
        anchors.fill: parent
        radius: 4
        color: "transparent"
        border.width: field.hasError ? 2 : 1
        border.color: field.hasError ? Theme.colors.error
                    : field.enabled ? Theme.colors.outline
                    : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.12)
    }

    // The floating label sits on the outline, on a patch of the surface behind it.
    Rectangle {
        visible: field.labelFloats && field.labelText.length > 0
        x: 12
        y: -height / 2
        width: floatingLabel.implicitWidth + 8
        height: floatingLabel.implicitHeight
        color: Theme.colors.surface
        Text {
            id: floatingLabel
            objectName: "triggerFloatingLabel"
            x: 4
            text: field.labelText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: field.enabled ? field._accent : field._disabledOnSurface
        }
    }

    Text {
        objectName: "triggerValue"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: trailing.x - x - 4
        visible: text.length > 0
        text: field.hasValue ? field.displayText
            : field.isLoading ? "Loading..."
            : field.labelText.length > 0 ? field.labelText
            : field.hintText
        font.family: Theme.fontFamily
        font.pixelSize: 16
        elide: Text.ElideRight
        maximumLineCount: 1
        color: !field.enabled ? field._disabledOnSurface
             : field.hasValue ? Theme.colors.onSurface
             : field.isLoading ? Theme.colors.onSurfaceVariant
             : field.hasError ? Theme.colors.error
             : Theme.colors.onSurfaceVariant
    }

    Item {
        id: trailing
        x: parent.width - width
        width: 48
        height: parent.height
        CircularProgress {
            objectName: "triggerRing"
            visible: field.isLoading
            anchors.centerIn: parent
            width: 20
            height: 20
            strokeWidth: 2
        }
        Icon {
            objectName: "triggerArrow"
            visible: !field.isLoading
            anchors.centerIn: parent
            code: 0xE5C5
            color: field.enabled ? Theme.colors.onSurfaceVariant : field._disabledOnSurface
        }
    }
}
