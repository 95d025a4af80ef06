import QtQuick
import Brelo.Ui

// Cells side by side on a column grid: `cells` is a list of {child: Component, span}, laid
// between two margins with 16 gutters; the cells, gutters and margins fill the width. Each
// cell keeps its own height.
Item {
    id: root
    property var cells: []
    property real margin: 16
    readonly property var cellWidths: cells.length > 0 && width > 0
        ? PaneLayouts.gridCellWidths(width, margin, cells.map(c => c.span)) : []
    implicitHeight: row.childrenRect.height

    // Placed by hand rather than by a Row, which would skip a cell that has no height yet.
    Item {
        id: row
        Repeater {
            model: root.cells.length
            Loader {
                objectName: "gridCell" + index
                required property int index
                x: {
                    let left = root.margin
                    for (let i = 0; i < index && i < root.cellWidths.length; ++i) left += root.cellWidths[i] + 16
                    return left
                }
                width: root.cellWidths.length > index ? root.cellWidths[index] : 0
                sourceComponent: root.cells[index].child
            }
        }
    }
}
