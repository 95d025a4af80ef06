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

    function test_root_loads_and_fills_its_space() {
        const loader = createTemporaryObject(mainComponent, this)
        tryCompare(loader, "status", Loader.Ready)
        compare(loader.item.objectName, "appRoot")
        compare(loader.item.width, 640)
        const title = findChild(loader.item, "appTitle")
        verify(title !== null)
        compare(title.text, "Brelo POS")
    }
}
