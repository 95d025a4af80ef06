import QtQuick
import Brelo.Ui
import Brelo.App
import Brelo.App.UnifiedConfiguration

// The root screen of the till: the routed screen, scaled by the global UI scale, inside the
// signed-in shell's chrome when the route belongs to the shell. The routed screen is the QML
// type the route table names; it gets the root application object as its `app`.
Rectangle {
    id: root
    objectName: "appRoot"
    color: Theme.applicationBackground

    // The root application object; none in tests of the bare screen.
    property DovezADA app: null
    readonly property AppRouter router: app ? app.router : null
    readonly property real uiScale: app ? app.uiScale : 1.0

    // The user's theme mode; it drives the kit's theme.
    readonly property ThemeModeViewModel themeMode: ThemeModeViewModel {}

    // The window caption follows the theme; the window service sends only changes.
    function applyCaption() {
        if (app) app.applyCaptionTheme(Theme.colors.surface, Theme.dark, Theme.colors.onSurface)
    }
    Component.onCompleted: {
        applyCaption()
        // Code outside any screen finds the root navigator through the router.
        if (router) router.rootNavigator = root
    }
    Connections {
        target: Theme
        function onDarkChanged() { root.applyCaption() }
    }

    Item {
        id: scaled
        width: root.width / root.uiScale
        height: root.height / root.uiScale
        scale: root.uiScale
        transformOrigin: Item.TopLeft

        // The screens end where an open keyboard drawer begins.
        OnScreenKeyboardContainer {
        id: keyboardScope
        anchors.fill: parent

        ShellChrome {
            id: shell
            anchors.fill: parent
            visible: root.router !== null && root.router.inShell
            router: root.router
        }

        ScreenComponents { id: screens }

        Loader {
            id: page
            objectName: "routedScreen"
            x: root.router && root.router.inShell ? shell.contentX : 0
            y: root.router && root.router.inShell ? shell.contentY : 0
            width: root.router && root.router.inShell ? shell.contentWidth : scaled.width
            height: root.router && root.router.inShell ? shell.contentHeight : keyboardScope.contentHeight
            sourceComponent: root.router && root.router.screenType !== ""
                             ? screens.component(root.router.screenModule, root.router.screenType) : null
            onLoaded: item.app = root.app
        }
        }

        // Above every screen: the staging banner, the maintenance entry handle and the
        // maintenance admin bar (the Ctrl+D listener sits on the window's keyboard).
        MaintenanceOverlays {
            objectName: "screenOverlays"
            anchors.fill: parent
            overlay: root.app ? root.app.maintenance : null
        }
    }

    // The update prompt, once the start has finished.
    MyUpgradeAlert {
        objectName: "upgradeAlertLayer"
        anchors.fill: parent
        model: root.app && root.app.upgradeAlertReady ? root.app.upgradeAlert : null
    }

    // The configuration failure notice lies over everything once the till has started.
    Loader {
        objectName: "unifiedConfigFailure"
        anchors.fill: parent
        z: 1000
        active: root.app !== null
        sourceComponent: UnifiedConfigFailureWrapper {
            notice: root.app.configurationNotice
        }
    }

    // The popup keyboard's drawer, above everything.
    PopupKeyboardHost {}
}
