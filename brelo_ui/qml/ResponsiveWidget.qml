import QtQuick
import Brelo.Ui

// Shows one of up to three layouts by breakpoint: `breakpoint` when given (for instance the
// breakpoint of the pane's own width), else the device's. Below medium the default child;
// from medium up the nearest given child at or below the breakpoint.
Loader {
    id: root
    property Component defaultChild: null
    property Component mediumChild: null
    property Component mediumLargeChild: null
    // A breakpoint name ("small", "medium", …) or empty for the device's.
    property string breakpoint: ""
    property real deviceWidth: Window.width
    readonly property string choice: PaneLayouts.responsiveChoice(breakpoint !== "" ? breakpoint : Theme.breakpoint(deviceWidth),
                                                                  mediumChild !== null, mediumLargeChild !== null)
    sourceComponent: choice === "medium" ? mediumChild : choice === "mediumLarge" ? mediumLargeChild : defaultChild
}
