import QtQuick
import QtQuick.Layouts
import Halvane

// One ticket in the list: the subject, its status pill and the last update,
// and a chevron. Enter opens it when the list has the keyboard.
TapScale {
    id: card

    required property var record
    readonly property var ticket: record
    readonly property var preset: StatusPresets.ticket(ticket.status)
    readonly property string dateText: Format.dayAndTime(ticket.updatedAt)
    // Ctrl+C and the card's menu copy "#7 Subject".
    readonly property RowCopy copying: RowCopy {
        label: qsTr("Copy ticket")
        text: "#" + card.ticket.id + (card.ticket.subject ? " " + Clipboard.oneLine(card.ticket.subject) : "")
        confirmation: qsTr("Ticket copied")
    }

    objectName: "ticketCard"
    implicitHeight: 76
    // The list is the Tab stop; arrows move between its rows.
    activeFocusOnTab: false
    accessibleName: ticket.subject + ", " + preset.label + ", " + dateText

    StaggeredListItem {
        width: card.width
        height: card.height

        Rectangle {
            width: card.width
            height: card.height
            color: card.surfaceColour
            radius: AppTheme.cardRadius
            border.width: card.activeFocus ? 2 : card.selected ? 1 : 0
            border.color: AppTheme.accent

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 12
                spacing: 8

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    AppText {
                        Layout.fillWidth: true
                        text: card.ticket.subject
                        color: AppTheme.onColour
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    RowLayout {
                        spacing: 8

                        StatusBadge {
                            objectName: "ticketStatus"
                            label: card.preset.label
                            badgeColor: card.preset.color
                            pulse: card.preset.pulse
                        }
                        AppText {
                            objectName: "ticketDate"
                            text: card.dateText
                            color: AppTheme.mutedGrey
                            font.pixelSize: 12
                        }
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
