import QtQuick
import QtQuick.Templates as T
import Brelo.Ui

// Chooses one of a board's saved views: a row of chips that fits the width, the views that
// do not fit behind a count chip, or (`asMenu`) one button that opens a menu of all views.
// `viewChosen` reports the choice: a view, or null for no view.
Item {
    id: picker
    property var views: []
    property var selected: null
    property var labelOf: view => String(view)
    property var iconOf: view => 0
    property var moreLabelOf: count => String(count)
    // The name of the menu-form entry that chooses no view; null for none.
    property var allLabel: null
    // Menu form: true forces the filled (tonal) button, false the outlined one, null decides
    // by the selection.
    property var filledMenuButton: null
    property bool asMenu: false
    signal viewChosen(var view)

    readonly property bool hasSelection: selected !== null && selected !== undefined
    readonly property int pinnedIndex: hasSelection ? views.findIndex(v => sameView(v, selected)) : -1
    readonly property bool menuButtonFilled: filledMenuButton === true
                                             || (filledMenuButton !== false && hasSelection)

    implicitWidth: asMenu ? menuButton.implicitWidth : chipRow.implicitWidth
    implicitHeight: asMenu ? menuButton.implicitHeight : chipRow.implicitHeight

    // Views are equal when they are the same object or hold the same values.
    function sameView(a, b) {
        return a === b || (a !== null && b !== null && a !== undefined && b !== undefined
                           && JSON.stringify(a) === JSON.stringify(b))
    }
    function _iconCode(view) {
        const code = picker.iconOf(view)
        return code ? code : 0
    }

    PriorityPlusRow {
        id: chipRow
        objectName: "viewChipRow"
        visible: !picker.asMenu
        width: picker.width
        pinnedIndex: picker.pinnedIndex
        Repeater {
            model: picker.asMenu ? 0 : picker.views.length
            ViewPickerChip {
                objectName: "viewChip"
                required property int index
                readonly property var view: picker.views[index]
                text: picker.labelOf(view)
                selected: picker.hasSelection && picker.sameView(view, picker.selected)
                avatarCode: selected ? 0 : picker._iconCode(view)
                onClicked: picker.viewChosen(selected ? null : view)
            }
        }
        moreButton: ViewPickerChip {
            id: moreChip
            objectName: "moreViewsChip"
            readonly property var hiddenViews: chipRow.hidden.map(i => picker.views[i])
            text: "+" + chipRow.hidden.length
            tabularDigits: true
            trailingCode: 0xE5C5
            Accessible.name: picker.moreLabelOf(chipRow.hidden.length)
            onClicked: moreMenu.opened ? moreMenu.close() : moreMenu.open()
            ViewPickerMenu {
                id: moreMenu
                objectName: "moreViewsMenu"
                entries: moreChip.hiddenViews.map(v => ({ text: picker.labelOf(v), icon: picker._iconCode(v), checked: false }))
                onEntryChosen: index => picker.viewChosen(moreChip.hiddenViews[index])
            }
        }
    }

    UiButton {
        id: menuButton
        objectName: "viewMenuButton"
        visible: picker.asMenu
        width: Math.min(implicitWidth, picker.width > 0 ? picker.width : implicitWidth)
        variant: picker.menuButtonFilled ? "tonal" : "outlined"
        text: picker.hasSelection ? picker.labelOf(picker.selected) : (picker.allLabel === null ? "" : picker.allLabel)
        iconCode: picker.hasSelection && picker._iconCode(picker.selected) !== 0 ? picker._iconCode(picker.selected) : 0xE9B0
        onClicked: viewMenu.opened ? viewMenu.close() : viewMenu.open()
        contentItem: Item {
            id: buttonContent
            // The symbol, the label and the drop-down arrow, 8 apart.
            implicitWidth: 18 + 8 + menuLabel.implicitWidth + 8 + 18
            implicitHeight: Math.max(18, menuLabel.implicitHeight)
            Row {
                id: buttonRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Icon {
                    code: menuButton.iconCode
                    size: 18
                    color: menuButton._foreground
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    id: menuLabel
                    objectName: "viewMenuLabel"
                    text: menuButton.text
                    font: menuButton.font
                    color: menuButton._foreground
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    width: Math.min(implicitWidth, Math.max(0, buttonContent.width - 52))
                    anchors.verticalCenter: parent.verticalCenter
                }
                Icon {
                    code: 0xE5C5
                    size: 18
                    color: menuButton._foreground
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        ViewPickerMenu {
            id: viewMenu
            objectName: "viewMenu"
            readonly property bool withAll: picker.allLabel !== null && picker.allLabel !== undefined
            entries: {
                const list = []
                if (withAll) list.push({ text: picker.allLabel, icon: 0xE9B0, checked: !picker.hasSelection })
                for (const v of picker.views)
                    list.push({ text: picker.labelOf(v), icon: picker._iconCode(v), checked: picker.hasSelection && picker.sameView(v, picker.selected) })
                return list
            }
            onEntryChosen: index => picker.viewChosen(withAll ? (index === 0 ? null : picker.views[index - 1]) : picker.views[index])
        }
    }
}
