pragma Singleton
import QtQuick
import Brelo.Ui

// Opens the register's two questions about the sale and returns the sheet; its `finished`
// gives the answer ("open"/"merge", "takeaway"/"assignTable"), hasValue false when the
// choice sheet was closed without one.
QtObject {
    property Component _choice: null
    property Component _menuItem: null

    function showOrderRefChoiceSheet(opener, currentIsHeld, orderNo) {
        if (!_choice) _choice = Qt.createComponent("OrderRefChoiceSheet.qml")
        return Sheets.show(opener, _choice, { currentIsHeld: currentIsHeld, orderNo: orderNo ? orderNo : "" })
    }

    function showMenuItemActionSheet(opener) {
        if (!_menuItem) _menuItem = Qt.createComponent("MenuItemActionSheet.qml")
        return Sheets.show(opener, _menuItem, {})
    }
}
