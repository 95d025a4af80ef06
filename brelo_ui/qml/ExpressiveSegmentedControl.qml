import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// A pill-shaped switch between a few values, each with a symbol; only the selected value
// shows its label. `segments`: [{value, icon, label, trailing (Component, optional)}].
// `changed` reports every tap, also on the segment already selected.
Rectangle {
    id: control
    property var segments: []
    property var selected
    signal changed(var value)

    readonly property int _motion: Theme.motionDuration(240)

    radius: 100
    color: Qt.rgba(Theme.colors.surfaceContainerHighest.r, Theme.colors.surfaceContainerHighest.g,
                   Theme.colors.surfaceContainerHighest.b, 0.5 * Theme.colors.surfaceContainerHighest.a)
    implicitWidth: segmentRow.implicitWidth + 8
    implicitHeight: segmentRow.implicitHeight + 8
    width: implicitWidth
    height: implicitHeight
    clip: true
    Behavior on width {
        enabled: control._motion > 0
        NumberAnimation { duration: control._motion; easing.type: Easing.OutCubic }
    }

    Row {
        id: segmentRow
        x: 4
        y: 4
        Repeater {
            model: control.segments
            T.AbstractButton {
                id: segment
                objectName: "segment"
                required property var modelData
                readonly property bool isSelected: modelData.value === control.selected
                readonly property color foreground: isSelected ? Theme.colors.onPrimaryContainer : Theme.colors.onSurfaceVariant
                leftPadding: 12
                rightPadding: 12
                topPadding: 8
                bottomPadding: 8
                implicitWidth: content.implicitWidth + leftPadding + rightPadding
                implicitHeight: content.implicitHeight + topPadding + bottomPadding
                onClicked: control.changed(modelData.value)
                Accessible.role: Accessible.Button
                Accessible.checkable: true
                Accessible.checked: isSelected
                Accessible.name: isSelected ? "" : modelData.label
                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 100
                    color: segment.isSelected ? Theme.colors.primaryContainer
                         : segment.down ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.1)
                         : "transparent"
                    Behavior on color {
                        enabled: control._motion > 0
                        ColorAnimation { duration: control._motion; easing.type: Easing.OutCubic }
                    }
                }
                contentItem: Item {
                    implicitWidth: content.implicitWidth
                    implicitHeight: content.implicitHeight
                    Row {
                        id: content
                        spacing: 4
                        anchors.verticalCenter: parent.verticalCenter
                        Icon {
                            code: segment.modelData.icon
                            size: 18
                            color: segment.foreground
                            anchors.verticalCenter: parent.verticalCenter
                            Behavior on color {
                                enabled: control._motion > 0
                                ColorAnimation { duration: control._motion; easing.type: Easing.OutCubic }
                            }
                        }
                        // Re-created on every change of selection, so the label slides in again.
                        Loader {
                            active: segment.isSelected
                            visible: active
                            anchors.verticalCenter: parent.verticalCenter
                            sourceComponent: AppearIn {
                                offset: Qt.point(-0.1, 0)
                                width: label.implicitWidth
                                height: label.implicitHeight
                                Text {
                                    id: label
                                    objectName: "segmentLabel"
                                    text: segment.modelData.label
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                    color: segment.foreground
                                }
                            }
                        }
                        Loader {
                            active: !!segment.modelData.trailing
                            visible: active
                            anchors.verticalCenter: parent.verticalCenter
                            sourceComponent: segment.modelData.trailing ? segment.modelData.trailing : null
                        }
                    }
                }
            }
        }
    }
}
