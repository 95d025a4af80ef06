pragma Singleton
import QtQuick

// Opens sheets over the window of an opener item. Each returns the sheet; its `finished`
// signal gives the result (and, for the confirm and alert sheets, `answered` a boolean).
QtObject {
    id: sheets

    // Loaded on first use: a singleton must not refer to its module's types statically.
    property Component _confirm: null
    property Component _draggable: null
    property Component _warning: null

    // True when `item` lies inside an open PagedSheet.
    function isInsideSheet(item) {
        for (let p = item; p; p = p.parent) {
            if (p.isPagedSheet === true) return true
        }
        return false
    }

    function _host(item) {
        let p = item
        while (p && p.parent) p = p.parent
        return p
    }

    // Creates `component` (a PagedSheet) over the opener's window with `properties`, opens
    // it, and destroys it once it has closed.
    function show(opener, component, properties) {
        const props = Object.assign({}, properties || {})
        props.nested = isInsideSheet(opener)
        props.destroyOnClose = true
        const sheet = component.createObject(_host(opener), props)
        if (!sheet) {
            console.error("Sheets.show:", component.errorString())
            return null
        }
        sheet.open()
        return sheet
    }

    // A yes/no question. Options: topBarTitle, child (Component), icon, confirmLabel,
    // cancelLabel (null: no cancel button), confirmIcon, tone (neutral, warning, danger,
    // error), dismissible.
    function showConfirmSheet(opener, message, title, options) {
        const o = options || {}
        const props = { message: message || "", title: title || "" }
        for (const key of ["topBarTitle", "child", "icon", "confirmLabel", "confirmIcon", "tone", "dismissible"]) {
            if (o[key] !== undefined) props[key] = o[key]
        }
        if (o.cancelLabel !== undefined) props.cancelLabel = o.cancelLabel === null ? "" : o.cancelLabel
        if (!_confirm) _confirm = Qt.createComponent("ConfirmSheet.qml")
        return show(opener, _confirm, props)
    }

    // A notice with one "OK" button; answers true only when it is pressed.
    function showAlertSheet(opener, message, title, options) {
        const o = options || {}
        return showConfirmSheet(opener, message, title, {
            icon: o.icon, tone: o.tone !== undefined ? o.tone : "error",
            confirmLabel: "OK", cancelLabel: null, dismissible: true
        })
    }

    // A tall bottom sheet dragged between half and the whole screen; `builder` makes its
    // content (see DraggableBottomSheet). Options: topInset, bottomInset. Its `finished`
    // gives the value it closed with, hasValue false when dismissed.
    function showDraggableBottomSheet(opener, builder, options) {
        const o = options || {}
        if (!_draggable) _draggable = Qt.createComponent("DraggableBottomSheet.qml")
        const props = { builder: builder, destroyOnClose: true }
        for (const key of ["topInset", "bottomInset"]) {
            if (o[key] !== undefined) props[key] = o[key]
        }
        const sheet = _draggable.createObject(_host(opener), props)
        if (!sheet) {
            console.error("Sheets.showDraggableBottomSheet:", _draggable.errorString())
            return null
        }
        sheet.open()
        return sheet
    }

    // The full-screen warning about unprocessed menu items; its `closed` signal tells when
    // it has gone.
    function showBlockingWarning(opener) {
        if (!_warning) _warning = Qt.createComponent("BlockingWarningOverlay.qml")
        const overlay = _warning.createObject(_host(opener), { destroyOnClose: true })
        if (!overlay) {
            console.error("Sheets.showBlockingWarning:", _warning.errorString())
            return null
        }
        overlay.open()
        return overlay
    }
}
