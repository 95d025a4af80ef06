import QtQuick
import Brelo.Ui
import Brelo.App

// The quantity of an item: a count with minus and plus buttons and horizontal swipes, or a
// measured amount with decimals and a unit suffix and no buttons.
Item {
    id: selector
    objectName: "quantitySelector"
    required property TextEditingController controller
    property alias rules: selectorRules
    property bool isLocked: false
    property bool expand: false

    signal changed(string text)
    signal increment(string text)
    signal decrement(string text)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    QuantitySelectorRules { id: selectorRules }

    function step(delta) {
        if (selector.isLocked || selectorRules.shownAsMeasure) return
        const kind = selectorRules.step(selector.controller, delta)
        if (kind === "increment") selector.increment(selector.controller.text)
        else if (kind === "decrement") selector.decrement(selector.controller.text)
    }

    Row {
        id: row
        width: selector.expand ? selector.width : implicitWidth
        spacing: 0
        UiButton {
            objectName: "quantityMinus"
            visible: !selectorRules.shownAsMeasure
            // Level with the field's box, under its label.
            y: quantityField.height - height
            width: 48; height: 48
            size: "small"
            iconCode: 0xe15b
            enabled: !selector.isLocked
            onClicked: selector.step(-1)
        }
        PopupKeyboardFormField {
            id: quantityField
            objectName: "quantityField"
            width: selector.expand ? row.width - (selectorRules.shownAsMeasure ? 0 : 96) - (selectorRules.shownAsMeasure ? 0 : 16) : 96
            controller: selector.controller
            popupKeyboardType: "numeric"
            labelText: selectorRules.fieldLabel
            suffixText: selectorRules.suffixText
            enabled: !selector.isLocked
            inputFormatters: selectorRules.formatterObjects
            clearInitialOnFirstInput: true
            unfocusOnSubmit: true
            onChanged: text => selector.changed(text)
        }
        UiButton {
            objectName: "quantityPlus"
            visible: !selectorRules.shownAsMeasure
            y: quantityField.height - height
            width: 48; height: 48
            size: "small"
            iconCode: 0xe145
            enabled: !selector.isLocked
            onClicked: selector.step(1)
        }
    }
    Connections {
        target: quantityField.fieldLogic
        function onFocusChanging(hasFocus) { selectorRules.focusChanging(selector.controller, hasFocus) }
    }
    DragHandler {
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        onActiveChanged: {
            if (active) return
            const speed = centroid.velocity.x
            if (speed > 0) selector.step(1)
            else if (speed < 0) selector.step(-1)
        }
    }
}
