import QtQuick
import QtQuick.Layouts
import Halvane

// One notification: its type's icon on a tinted square, the title, at most
// two lines of the message, and how long ago it came.
Item {
    id: tile

    required property var notification
    readonly property var preset: NotificationPresets.forType(notification.type)

    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignTop
            width: 40
            height: 40
            radius: 10
            color: Qt.rgba(tile.preset.color.r, tile.preset.color.g, tile.preset.color.b, 30 / 255)

            AppIcon {
                anchors.centerIn: parent
                glyph: tile.preset.glyph
                size: 22
                color: tile.preset.color
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            AppText {
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: tile.notification.title
                color: AppTheme.onColour
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            AppText {
                objectName: "tileMessage"
                Layout.fillWidth: true
                text: tile.notification.message
                color: AppTheme.secondaryGrey
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            AppText {
                objectName: "tileTime"
                text: NotificationPresets.formatTimestamp(tile.notification.timestamp)
                color: AppTheme.mutedGrey
                font.pixelSize: 12
            }
        }
    }
}
