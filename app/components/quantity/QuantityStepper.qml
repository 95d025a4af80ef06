import QtQuick
import Brelo.Ui
import Brelo.App

// A compact stepper for a whole number from `min` to `max`: minus, the number, plus.
Column {
    id: stepper
    objectName: "quantityStepper"
    required property TextEditingController controller
    property int min: 0
    property int max: 100
    property string caption: ""
    property string semanticLabel: ""
    readonly property bool canDecrease: stepperRules.canDecrease(controller.text)
    readonly property bool canIncrease: stepperRules.canIncrease(controller.text)

    signal changed(int value)

    spacing: 8

    QuantityStepperRules { id: stepperRules; min: stepper.min; max: stepper.max }

    Rectangle {
        id: pill
        objectName: "stepperPill"
        width: 56 * 2 + 96 + 8
        height: 64
        radius: 32
        color: Theme.dark ? Theme.colors.surfaceContainerHigh : Theme.colors.surfaceContainerLow
        border.width: 2
        border.color: numberField.hasFocus ? Theme.colors.primary : "transparent"
        Behavior on border.color { ColorAnimation { duration: Theme.reducedMotion ? 0 : 120 } }
        Row {
            x: 4; y: 4
            Repeater {
                model: [-1, 0, 1]
                Item {
                    width: modelData === 0 ? 96 : 56
                    height: 56
                    Rectangle {
                        objectName: modelData < 0 ? "stepperMinus" : "stepperPlus"
                        visible: modelData !== 0
                        readonly property bool active: modelData < 0 ? stepper.canDecrease : stepper.canIncrease
                        anchors.fill: parent
                        radius: 28
                        color: active ? Theme.colors.primaryContainer : Theme.colors.surfaceContainerHighest
                        Icon {
                            anchors.centerIn: parent
                            code: modelData < 0 ? 0xe15b : 0xe145
                            color: parent.active ? Theme.colors.onPrimaryContainer
                                                 : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.38)
                        }
                        TapHandler {
                            enabled: parent.visible && parent.active
                            onTapped: stepper.changed(stepperRules.step(stepper.controller, modelData))
                        }
                    }
                }
            }
        }
        PopupKeyboardFormField {
            id: numberField
            objectName: "stepperField"
            x: 4 + 56; y: 4
            width: 96; height: 56
            controller: stepper.controller
            popupKeyboardType: "numeric"
            decorated: false
            horizontalAlignment: TextInput.AlignHCenter
            textPixelSize: 24
            textWeight: Font.Bold
            labelText: stepper.semanticLabel
            inputFormatters: stepperRules.formatterObjects
            clearInitialOnFirstInput: true
            unfocusOnSubmit: true
            onChanged: text => {
                const value = parseInt(text)
                if (/^-?[0-9]+$/.test(text)) stepper.changed(value)
            }
        }
    }
    Connections {
        target: numberField.fieldLogic
        function onFocusChanging(hasFocus) {
            const value = stepperRules.focusChanging(stepper.controller, hasFocus)
            if (!hasFocus) stepper.changed(value)
        }
    }
    Text {
        visible: stepper.caption !== ""
        text: stepper.caption
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
    }
}
