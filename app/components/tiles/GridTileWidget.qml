import QtQuick
import Brelo.Ui
import Brelo.App

// The tile of the register's item grids and configured pages: the tile's colour, its picture
// as a square flush with the bottom, the title box at the top (as the configuration's
// "max_lines" and "visibility" allow), the corner badge, the pack marker and a tap layer.
// A tile that is not `flat` is drawn as a pile (a folder).
Item {
    id: tile
    property color color: Theme.colors.primaryContainer
    property string title: ""
    property string subtitle: ""
    property string imageUrl: ""
    property bool showImage: true
    property int icon: 0
    property string iconUrl: ""
    property real iconWidth: 0
    property real iconHeight: 0
    property bool flat: true
    property int textAlign: Text.AlignLeft
    property Component packMarker: null
    // The configuration's title and picture settings, read when the tile is made.
    property int titleMaxLines: settings.titleMaxLines
    property string titleVisibility: settings.titleVisibility
    property bool containPicture: settings.containPicture
    signal tapped()

    readonly property bool hasPicture: showImage && imageUrl !== ""
    readonly property bool titleShown: TileRules.showsTitle(titleMaxLines, titleVisibility, hasPicture)

    implicitWidth: 160
    implicitHeight: 160

    GridTileSettingsModel { id: settings }

    Loader {
        anchors.fill: parent
        sourceComponent: tile.flat ? flatTile : pileTile
    }
    Component {
        id: flatTile
        Rectangle {
            objectName: "tileCard"
            radius: 12
            color: tile.color
            clip: true
            Loader { anchors.fill: parent; sourceComponent: tileContent }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.colors.onSurface
                opacity: tap.pressed ? 0.1 : 0
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler { id: tap; onTapped: tile.tapped() }
        }
    }
    Component {
        id: pileTile
        GridTileLayeredStack {
            objectName: "tilePile"
            tileColor: tile.color
            onTapped: tile.tapped()
            Loader { anchors.fill: parent; sourceComponent: tileContent }
        }
    }
    Component {
        id: tileContent
        Item {
            GridTileIcon {
                icon: tile.icon
                iconUrl: tile.iconUrl
                tileColor: tile.color
                sizeWidth: tile.iconWidth
                sizeHeight: tile.iconHeight
            }
            GridTileNetworkImage {
                objectName: "tilePicture"
                visible: tile.hasPicture
                width: parent.width
                height: parent.width
                y: parent.height - height
                url: tile.imageUrl
                show: tile.showImage
                fillMode: tile.containPicture ? Image.PreserveAspectFit : Image.PreserveAspectCrop
            }
            Rectangle {
                objectName: "tileTitleBox"
                visible: tile.titleShown
                width: parent.width
                height: titleColumn.implicitHeight + 24
                color: tile.color
                radius: 12
                Column {
                    id: titleColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    Text {
                        objectName: "tileTitle"
                        width: parent.width
                        text: tile.title
                        horizontalAlignment: tile.textAlign
                        wrapMode: Text.Wrap
                        maximumLineCount: Math.max(1, tile.titleMaxLines)
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 14 * Theme.textScale
                        font.weight: Font.DemiBold
                        color: Theme.readableTextOn(tile.color)
                    }
                    Text {
                        visible: tile.subtitle !== ""
                        width: parent.width
                        text: tile.subtitle
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 12 * Theme.textScale
                        color: Theme.readableTextOn(tile.color)
                    }
                }
            }
            Loader {
                objectName: "tilePackMarker"
                x: 8
                y: parent.height - height - 8
                sourceComponent: tile.packMarker
                enabled: false
            }
        }
    }
}
