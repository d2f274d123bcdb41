import QtQuick
import QtQuick.Layouts
import Halvane

// One recent event: its type's icon on a tinted square, the description and
// how long ago it happened.
AppCard {
    id: tile

    required property var event
    property DashboardTabController controller

    readonly property color tint: tile.controller.activityColor(tile.event.type)

    objectName: "activityTile"
    implicitHeight: row.implicitHeight + 2 * padding
    padding: 12
    Accessible.role: Accessible.ListItem
    Accessible.name: description.text + ", " + time.text

    RowLayout {
        id: row

        width: parent.width
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 8
            color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 25 / 255)

            AppIcon {
                objectName: "activityIcon"
                anchors.centerIn: parent
                glyph: tile.controller.activityIcon(tile.event.type)
                size: 20
                color: tile.tint
            }
        }
        AppText {
            id: description

            Layout.fillWidth: true
            text: tile.event.description
            color: AppTheme.onColour
            font.pixelSize: 14
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        AppText {
            id: time

            objectName: "activityTime"
            text: tile.controller.formatTime(tile.event.timestamp)
            color: AppTheme.secondaryGrey
            font.pixelSize: 12
        }
    }
}
