import QtQuick
import Brelo.Ui
import Brelo.App

// The two tabs between the table service floor ("Service") and the bookings timeline
// ("Bookings"). A tap on the other view goes to its route; the screen opened shows its own
// switch. Symbols show from the medium width up.
Item {
    id: root
    // "floor" or "timeline".
    property string current: "floor"
    property AppRouter router: null
    property real bandHeight: 56
    readonly property var views: ["floor", "timeline"]
    signal routeRequested(string location)

    implicitHeight: bandHeight
    implicitWidth: bar.implicitWidth

    readonly property bool showSymbols: (Window.window ? Window.window.width : width) >= 600

    function tap(index) {
        const location = TileRules.serviceViewRoute(root.current, root.views[index])
        if (location === "") return
        root.routeRequested(location)
        if (root.router) root.router.goTo(location)
    }

    HeaderTabBar {
        id: bar
        objectName: "serviceViewTabs"
        anchors.fill: parent
        tabs: [ { label: "Service", icon: root.showSymbols ? 0xE9B0 : 0 },
                { label: "Bookings", icon: root.showSymbols ? 0xE616 : 0 } ]
        controller: QtObject { property int index: root.views.indexOf(root.current) }
        onTabTapped: index => root.tap(index)
    }
}
