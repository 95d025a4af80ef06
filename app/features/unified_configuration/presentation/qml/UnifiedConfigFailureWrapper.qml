import QtQuick
import Brelo.Ui
import Brelo.App.UnifiedConfiguration

// Lies over the application's content and opens the configuration failure notice when the
// configuration state publishes a new load error. Place it last in the root, filling it.
Item {
    id: wrapper
    objectName: "unifiedConfigFailureWrapper"

    // The view model, given by whoever places the wrapper.
    required property UnifiedConfigFailureNotice notice

    Connections {
        target: wrapper.notice
        function onShowingChanged() {
            if (wrapper.notice.showing) {
                if (!sheet.isOpen) sheet.open()
            } else if (sheet.isOpen) {
                sheet.finish(true)
            }
        }
    }
    Component.onCompleted: if (notice && notice.showing) sheet.open()

    PagedSheet {
        id: sheet
        objectName: "unifiedConfigFailureSheet"
        dismissible: false
        maxWidth: 480
        onFinished: (result, hasValue) => { if (!hasValue) wrapper.notice.sheetDismissed() }
        pages: [
            PagedSheetPage {
                showCloseButton: false
                body: Component {
                    Column {
                        spacing: 12
                        SheetMessageBody {
                            objectName: "failureBody"
                            visible: wrapper.notice.hasError
                            width: parent.width
                            tone: "error"
                            icon: 0xF143
                            title: wrapper.notice.title
                            message: wrapper.notice.message
                        }
                        Text {
                            objectName: "stillFailing"
                            visible: wrapper.notice.stillFailing
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: "Still not loading. Try again in a moment."
                            color: Theme.colors.error
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                    }
                }
                stickyActionBar: Component {
                    Column {
                        spacing: 8
                        width: parent ? parent.width : implicitWidth
                        UiButton {
                            id: refreshButton
                            objectName: "refreshAction"
                            width: parent.width
                            minimumHeight: 56
                            text: wrapper.notice.refreshing ? "" : "Refresh"
                            onClicked: wrapper.notice.refresh()
                            CircularProgress {
                                visible: wrapper.notice.refreshing
                                anchors.centerIn: parent
                                width: 24
                                height: 24
                                color: Theme.colors.onPrimary
                            }
                        }
                        UiButton {
                            objectName: "continueAction"
                            visible: wrapper.notice.canContinue
                            enabled: !wrapper.notice.refreshing
                            width: parent.width
                            minimumHeight: 56
                            variant: "tonal"
                            text: "Continue anyway"
                            onClicked: wrapper.notice.continueAnyway()
                        }
                    }
                }
            }
        ]
    }
}
