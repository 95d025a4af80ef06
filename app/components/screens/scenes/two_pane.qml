import QtQuick
import Brelo.Ui
import Brelo.App

// The register's two-pane spine at its configured 0.7 split, and a list-and-detail split view.
Rectangle {
    id: scene
    width: 1300
    height: 760
    color: Theme.applicationBackground

    component Placeholder: Rectangle {
        property string title: ""
        property string note: ""
        radius: 12
        color: Theme.colors.surfaceContainer
        Column {
            anchors.centerIn: parent
            spacing: 4
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: title; font.family: Theme.fontFamily; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.colors.onSurface }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: note; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.textSecondary }
        }
    }

    ResizableTwoPaneWidget {
        id: spine
        x: 12
        y: 12
        width: scene.width - 24
        height: 400
        deviceWidth: scene.width
        leftBuilder: Component {
            Placeholder { title: "Catalogue"; note: "breakpoint " + spine.leftBreakpoint }
        }
        rightBuilder: Component {
            Placeholder { title: "Cart"; note: "breakpoint " + spine.rightBreakpoint }
        }
    }
    ResponsiveSplitViewScaffold {
        x: 12
        y: 424
        width: scene.width - 24
        height: 320
        rail: Component { Placeholder { title: "Orders"; note: "rail 0.22" } }
        detail: Component { Placeholder { title: "Order 1042"; note: "detail" } }
        narrowBody: Component { Placeholder { title: "Orders (narrow)" } }
    }
}
