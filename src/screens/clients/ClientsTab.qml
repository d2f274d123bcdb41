import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Halvane

// The reseller's clients: a search box that asks the portal on every change,
// the order and "Export CSV…", the list by its load status, and the add
// button, which opens the portal's own page for a new client. Ctrl+F goes to
// the search box, Ctrl+E exports. On a wide window the opened client shows
// beside the list, and Up/Down in the list open the next one there.
FocusScope {
    id: tab

    objectName: "clientsTab"

    readonly property var clientsState: App.stores.clients.state
    readonly property alias clientList: states
    readonly property alias searchField: searchField
    readonly property ClientsTabController controller: controller
    // The client's page beside the list rather than over it.
    property alias wide: panes.wide
    readonly property alias panes: panes

    signal openClient(var clientId, string name)

    // On the page side; the home screen routes every opening here when wide.
    function showClient(clientId, name) {
        panes.open({clientId: clientId, name: name})
    }

    ClientsTabController {
        id: controller
    }

    Shortcut {
        sequences: Shortcuts.keys("find")
        enabled: tab.visible
        onActivated: searchField.input.forceActiveFocus()
    }

    Shortcut {
        sequences: Shortcuts.keys("exportCsv")
        enabled: tab.visible && controller.canExport
        onActivated: controller.exportCsv()
    }

    TwoPanes {
        id: panes

        anchors.fill: parent
        pageSource: Qt.resolvedUrl("ClientDetailScreen.qml")
        keyName: "clientId"
        hint: qsTr("Select a client to see their services")
        list: states.list
        onRowReached: row => tab.openClient(row.client.id, row.client.name)
        // Narrowed with a client open: it becomes the pushed page again.
        onNarrowed: opened => tab.openClient(opened.clientId, opened.name)

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16

            AppTextField {
                id: searchField

                objectName: "clientSearch"
                Layout.fillWidth: true
                hint: qsTr("Search clients...")
                iconName: "search"
                clearable: true
                input.onTextEdited: controller.search(searchField.text)
                onCleared: controller.search("")
                // Down from the box goes into the list.
                input.Keys.onDownPressed: states.list.forceActiveFocus()
            }

            ClientSortBar {
                objectName: "clientSortBar"
                Layout.fillWidth: true
                canExport: controller.canExport
                onExportRequested: controller.exportCsv()
            }

            ListStates {
                id: states

                objectName: "clientList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                focus: true
                keysActive: !panes.pageHasKeyboard
                // A long list being put in order for the first time shows as loading.
                status: controller.sorting && controller.clients.count === 0 ? StateEnums.LoadingStatus.Loading
                                                                              : tab.clientsState.status
                model: controller.clients
                emptyText: qsTr("No clients found")
                accessibleName: qsTr("Clients")
                placeholderCount: 8
                placeholderHeight: 76
                // The last row can scroll clear of the add button.
                list.bottomMargin: 72
                onRetry: controller.load()
                onRefresh: controller.refresh()

                delegate: ClientRow {
                    width: ListView.view.width
                    selected: panes.isOpen(client.id)
                    onTapped: tab.openClient(client.id, client.name)
                }
            }
        }

        RoundButton {
            objectName: "addClientButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 24
            width: 56
            height: 56
            Material.background: AppTheme.accent
            Accessible.name: qsTr("Add client")
            Accessible.onPressAction: clicked()
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Add client")
            onClicked: controller.addClient()

            contentItem: Item {
                AppIcon {
                    anchors.centerIn: parent
                    glyph: "add"
                    color: "white"
                }
            }
        }
    }
}
