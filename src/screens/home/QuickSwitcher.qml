import QtQuick
import QtQuick.Controls
import Halvane

// Ctrl+K on the home screen: a search over the clients and tickets already
// loaded. Typing filters, Up and Down move, Enter opens the client or the
// ticket, Escape closes. It stands below the app bar and leaves the tab bar
// in view, undimmed.
Popup {
    id: switcher

    readonly property alias field: field
    readonly property alias results: results

    signal openClient(var clientId, string name)
    signal openTicket(var ticketId, string subject, int status)

    function openCurrent() {
        const row = matches.opening(results.currentIndex)
        if (row.kind === undefined)
            return
        close()
        if (row.kind === "client")
            openClient(row.id, row.name)
        else
            openTicket(row.id, row.name, row.status)
    }

    objectName: "quickSwitcher"
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: 72
    width: parent ? Math.min(560, parent.width - 32) : 0
    height: parent ? Math.min(implicitHeight, parent.height - y - App.navigationInset - 16) : 0
    padding: 12

    onOpened: field.input.forceActiveFocus()
    // The next Ctrl+K starts afresh.
    onClosed: field.text = ""

    Overlay.modal: Item {
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: App.navigationInset
            color: Qt.rgba(0, 0, 0, 0.5)
        }
    }

    enter: Transition {}
    exit: Transition {}

    background: Rectangle {
        color: AppTheme.surface
        radius: AppTheme.cardRadius
    }

    QuickSwitcherModel {
        id: matches

        query: field.text
        // New text: the first row. A change of the stores keeps the row
        // the arrows moved to.
        onQueryChanged: results.currentIndex = 0
    }

    contentItem: Column {
        spacing: 8

        AppTextField {
            id: field

            objectName: "switcherField"
            width: parent.width
            hint: qsTr("Go to a client or ticket")
            iconName: "search"
            onAccepted: switcher.openCurrent()
            input.Keys.onDownPressed: results.incrementCurrentIndex()
            input.Keys.onUpPressed: results.decrementCurrentIndex()
        }

        ListView {
            id: results

            objectName: "switcherResults"
            width: parent.width
            height: Math.min(contentHeight, 8 * 52)
            visible: count > 0
            clip: true
            model: matches
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Results")

            delegate: SwitcherRow {
                width: ListView.view.width
                onChosen: {
                    ListView.view.currentIndex = index
                    switcher.openCurrent()
                }
            }
        }

        AppText {
            objectName: "switcherHint"
            width: parent.width
            visible: results.count === 0
            topPadding: 4
            bottomPadding: 4
            leftPadding: 4
            wrapMode: Text.Wrap
            text: field.text.trim() === "" ? qsTr("Type a client's name or e-mail, a ticket's subject or its #number")
                                           : qsTr("No clients or tickets match")
            color: AppTheme.mutedGrey
            font.pixelSize: 14
        }
    }
}
