import QtQuick
import QtQuick.Layouts
import Halvane

// One client in the list: the avatar letter, name and email, the number of
// active services and the creation date, and a chevron. Enter opens it when
// the list has the keyboard.
TapScale {
    id: row

    required property var record
    readonly property var client: record
    readonly property string servicesText: client.activeServicesCount + qsTr(" services")
    readonly property string dateText: Format.date(client.createdAt)
    // Ctrl+C and the row's menu copy the e-mail; without one there is nothing to copy.
    readonly property RowCopy copying: RowCopy {
        label: qsTr("Copy e-mail")
        text: row.client.email
        confirmation: qsTr("E-mail copied")
    }

    objectName: "clientRow"
    implicitHeight: 76
    // The list is the Tab stop; arrows move between its rows.
    activeFocusOnTab: false
    accessibleName: client.name + ", " + client.email + ", " + servicesText + ", " + dateText

    StaggeredListItem {
        width: row.width
        height: row.height

        Rectangle {
            width: row.width
            height: row.height
            color: row.surfaceColour
            radius: AppTheme.cardRadius
            border.width: row.activeFocus ? 2 : row.selected ? 1 : 0
            border.color: AppTheme.accent

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 12
                spacing: 12

                ClientAvatar {
                    name: row.client.name
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    AppText {
                        objectName: "clientName"
                        Layout.fillWidth: true
                        text: row.client.name
                        color: AppTheme.onColour
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: row.client.email
                        color: AppTheme.mutedGrey
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                ColumnLayout {
                    spacing: 4

                    AppText {
                        objectName: "clientServices"
                        Layout.alignment: Qt.AlignRight
                        text: row.servicesText
                        color: AppTheme.accent
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    AppText {
                        objectName: "clientDate"
                        Layout.alignment: Qt.AlignRight
                        text: row.dateText
                        color: AppTheme.mutedGrey
                        font.pixelSize: 12
                    }
                }
                AppIcon {
                    glyph: "chevron_right"
                    color: AppTheme.mutedGrey
                }
            }
        }
    }
}
