import QtQuick
import QtTest

TestCase {
    name: "MainScreen"
    when: windowShown
    width: 640
    height: 360

    Component {
        id: mainComponent
        Loader { source: "qrc:/Brelo/App/qml/Main.qml"; width: 640; height: 360 }
    }
    Component {
        id: placeholderComponent
        Loader { source: "qrc:/Brelo/App/qml/RoutePlaceholder.qml"; width: 640; height: 360 }
    }

    function test_root_loads_and_fills_its_space() {
        const loader = createTemporaryObject(mainComponent, this)
        tryCompare(loader, "status", Loader.Ready)
        compare(loader.item.objectName, "appRoot")
        compare(loader.item.width, 640)
        // Without the root application object there is no router and no routed screen.
        const routed = findChild(loader.item, "routedScreen")
        verify(routed !== null)
        compare(routed.item, null)
    }

    function test_placeholder_names_its_screen() {
        const loader = createTemporaryObject(placeholderComponent, this)
        tryCompare(loader, "status", Loader.Ready)
        loader.item.screenName = "LoginScreen"
        loader.item.location = "/pos/login"
        const title = findChild(loader.item, "placeholderTitle")
        verify(title !== null)
        compare(title.text, "LoginScreen")
    }
}
