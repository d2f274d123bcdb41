import QtQuick
import QtQuick.Layouts
import Halvane

// The reseller's support tickets: "New Ticket" opens the sheet, a card opens
// its conversation (the home screen pushes it, as it owns the stack).
FocusScope {
    id: tab

    objectName: "supportTab"

    readonly property var ticketsState: App.stores.tickets.state
    readonly property alias ticketList: states

    signal openTicket(var ticketId, string subject, int status)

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
                onTapped: tab.openTicket(ticket.id, ticket.subject, ticket.status)
            }
        }
    }

    Component {
        id: newTicketSheet

        NewTicketSheet {}
    }
}
