import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// The signed-in frame: app bar with the tab's title and the account menu,
// the selected tab's body, and the bottom tab bar with the Support badge.
FocusScope {
    id: home

    objectName: "homeScreen"
    focus: true

    readonly property HomeController controller: controller
    readonly property alias switcher: switcher
    // The message bar floats above the tab bar, never over it.
    readonly property real bottomBarHeight: tabBar.height
    // Which keys the keys sheet lists: those of the tab shown.
    readonly property string shortcutScope: ["dashboard", "clients", "support", "wallet"][controller.selectedTab]
    // From this width (a maximised window on a common screen) the Clients
    // and Support tabs show an opened item beside their list.
    readonly property bool wide: width >= 1440
    // After a new account, the home screen fades in instead of appearing at once.
    property bool fadeIn: false

    NumberAnimation on opacity {
        running: home.fadeIn
        from: 0
        to: 1
        duration: 300
    }

    HomeController {
        id: controller

        onSignedOut: home.StackView.view.replace(null, Qt.resolvedUrl("../account/LoginScreen.qml"))
        onSetupWizardRequested: status => home.openSetupWizard(status, controller.setupWizardClosed)
        onUpdateAvailable: {
            updateDialog.message = controller.updateMessage
            updateDialog.open()
        }
    }

    // The setup wizard as a page over this screen, one at a time. However it
    // is left, this screen refreshes what the wizard may have changed and then
    // done(result) runs, once, after the page has gone from the stack.
    function openSetupWizard(setupStatus, done) {
        if (!controller.beginSetupWizard())
            return null
        const view = home.StackView.view
        const page = view.push(Qt.resolvedUrl("../dashboard/SetupWizardScreen.qml"), {setupStatus: setupStatus})
        page.finished.connect(() => {
            if (view.currentItem === page)
                view.pop()
        })
        page.closed.connect(result => {
            if (controller.endSetupWizard(result) && done)
                done(result)
        })
        return page
    }

    UpdateDialog {
        id: updateDialog

        onConfirmed: controller.downloadUpdate()
    }

    Component.onCompleted: controller.start()

    // A client or ticket opens beside its tab's list when the window is
    // wide, and as a page over this screen otherwise.
    function openClient(clientId, name) {
        if (wide) {
            controller.selectTab(HomeController.ClientsTab)
            tabBody.item.showClient(clientId, name)
        } else {
            home.StackView.view.push(Qt.resolvedUrl("../clients/ClientDetailScreen.qml"), {clientId: clientId, name: name})
        }
    }

    function openTicket(ticketId, subject, status) {
        if (wide) {
            controller.selectTab(HomeController.SupportTab)
            tabBody.item.showTicket(ticketId, subject, status)
        } else {
            home.StackView.view.push(Qt.resolvedUrl("../support/TicketDetailScreen.qml"),
                                     {ticketId: ticketId, subject: subject, status: status})
        }
    }

    // Widened while a client's or ticket's page is over this screen: the
    // page goes and the same item opens beside its list.
    onWideChanged: {
        const view = home.StackView.view
        if (!wide || !view || view.depth < 2 || view.get(view.depth - 2) !== home)
            return
        const page = view.currentItem
        if (page.objectName === "clientDetailScreen") {
            const client = [page.clientId, page.name]
            view.pop(StackView.Immediate)
            openClient(...client)
        } else if (page.objectName === "ticketDetailScreen") {
            const ticket = [page.ticketId, page.subject, page.status]
            view.pop(StackView.Immediate)
            openTicket(...ticket)
        }
    }

    QuickSwitcher {
        id: switcher

        onOpenClient: (clientId, name) => home.openClient(clientId, name)
        onOpenTicket: (ticketId, subject, status) => home.openTicket(ticketId, subject, status)
    }

    Shortcut {
        objectName: "switcherShortcut"
        sequences: Shortcuts.keys("quickSwitcher")
        enabled: home.StackView.status === StackView.Active
        onActivated: switcher.open()
    }

    // Ctrl+1 … Ctrl+4 select the tabs in their order.
    Repeater {
        model: 4

        Item {
            id: shortcutHolder

            required property int index

            Shortcut {
                sequence: Shortcuts.keys("tabs")[shortcutHolder.index]
                enabled: home.StackView.status === StackView.Active
                onActivated: home.controller.selectTab(shortcutHolder.index)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // App bar
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            color: AppTheme.background

            AppBarTitle {
                objectName: "homeTitle"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: controller.title
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                NotificationBell {}

                IconButton {
                    id: menuButton

                    objectName: "menuButton"
                    glyph: "more_vert"
                    iconColor: AppTheme.secondaryGrey
                    accessibleName: qsTr("Account menu")
                    onClicked: accountMenu.open()

                    Menu {
                        id: accountMenu

                        objectName: "accountMenu"
                        y: menuButton.height
                        x: menuButton.width - width

                        background: Rectangle {
                            implicitWidth: 220
                            color: AppTheme.surface
                            radius: 8
                        }

                        AccountMenuItem {
                            objectName: "changePasswordItem"
                            text: qsTr("Change Password")
                            iconName: "lock"
                            iconColor: AppTheme.secondaryGrey
                            onTriggered: home.StackView.view.push(Qt.resolvedUrl("../account/ChangePasswordScreen.qml"))
                        }
                        AccountMenuItem {
                            objectName: "logoutItem"
                            text: qsTr("Logout")
                            iconName: "logout"
                            iconColor: AppTheme.errorRed
                            onTriggered: controller.logout()
                        }
                    }
                }
            }
        }

        // Only the selected tab exists; leaving a tab discards what it kept on screen.
        Loader {
            id: tabBody

            objectName: "tabBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: [dashboardTab, clientsTab, supportTab, walletTab][controller.selectedTab]
        }

        HomeTabBar {
            id: tabBar

            Layout.fillWidth: true
            controller: controller
        }
    }

    Component {
        id: dashboardTab

        DashboardTab {
            id: dashboard

            onOpenSetupWizard: status => home.openSetupWizard(status, () => {})

            Connections {
                target: home.controller

                function onSetupWizardEnded() {
                    dashboard.setupWizardEnded()
                }
            }
        }
    }
    Component {
        id: clientsTab

        ClientsTab {
            wide: home.wide
            onOpenClient: (clientId, name) => home.openClient(clientId, name)
        }
    }
    Component {
        id: supportTab

        SupportTab {
            wide: home.wide
            onOpenTicket: (ticketId, subject, status) => home.openTicket(ticketId, subject, status)
        }
    }
    Component {
        id: walletTab

        WalletTab {}
    }
}
