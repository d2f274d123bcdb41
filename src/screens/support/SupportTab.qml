import QtQuick
import QtQuick.Layouts
import Halvane

// The reseller's support tickets: "New Ticket" opens the sheet, a card opens
// its conversation (the home screen pushes it, as it owns the stack; on a
// wide window it shows beside the list, and Up/Down open the next one there).
FocusScope {
    id: tab

    objectName: "supportTab"

    readonly property var ticketsState: App.stores.tickets.state
    readonly property alias ticketList: states
    // The conversation beside the list rather than over it.
    property alias wide: panes.wide
    readonly property alias panes: panes

    signal openTicket(var ticketId, string subject, int status)

    // On the page side; the home screen routes every opening here when wide.
    function showTicket(ticketId, subject, status) {
        panes.open({ticketId: ticketId, subject: subject, status: status})
    }

    // The sheet is made when it opens and goes when it closes, with its
    // fields and its pending request's answer.
    function openNewTicketSheet() {
        const sheet = newTicketSheet.createObject(tab)
        sheet.closed.connect(() => sheet.destroy())
        sheet.open()
        return sheet
    }

    SupportTabController {
        id: controller
    }

    TwoPanes {
        id: panes

        anchors.fill: parent
        pageSource: Qt.resolvedUrl("TicketDetailScreen.qml")
        keyName: "ticketId"
        hint: qsTr("Select a ticket to read its conversation")
        list: states.list
        onRowReached: row => tab.openTicket(row.ticket.id, row.ticket.subject, row.ticket.status)
        // Narrowed with a ticket open: it becomes the pushed page again.
        onNarrowed: opened => tab.openTicket(opened.ticketId, opened.subject, opened.status)

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16

            PrimaryButton {
                objectName: "newTicketButton"
                Layout.fillWidth: true
                text: qsTr("New Ticket")
                onClicked: tab.openNewTicketSheet()

                contentItem: RowLayout {
                    spacing: 8

                    Item {
                        Layout.fillWidth: true
                    }
                    AppIcon {
                        glyph: "add"
                        size: 20
                    }
                    AppText {
                        text: qsTr("New Ticket")
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: AppTheme.onColour
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
            }

            ListStates {
                id: states

                objectName: "ticketList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                focus: true
                keysActive: !panes.pageHasKeyboard
                status: tab.ticketsState.status
                model: controller.tickets
                emptyText: qsTr("No tickets yet")
                accessibleName: qsTr("Tickets")
                placeholderCount: 5
                placeholderHeight: 76
                onRetry: controller.load()
                onRefresh: controller.refresh()

                delegate: TicketCard {
                    width: ListView.view.width
                    selected: panes.isOpen(ticket.id)
                    onTapped: tab.openTicket(ticket.id, ticket.subject, ticket.status)
                }
            }
        }
    }

    Component {
        id: newTicketSheet

        NewTicketSheet {}
    }
}
