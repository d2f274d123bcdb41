import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Halvane

// The first tab: greeting, wallet balance, the four figures, recent activity
// and the quick store-settings cards, by the dashboard store's load state.
// A pull, F5 or the refresh action refreshes the dashboard, the store
// settings and the notifications together, with one indicator.
FocusScope {
    id: tab

    objectName: "dashboardTab"

    readonly property var dashboardState: App.stores.dashboard.state
    readonly property var dashboard: dashboardState.data
    readonly property var storeSettings: App.stores.storeSettings.state.settings
    readonly property alias controller: dashboardController
    readonly property alias states: states

    // The home screen shows the wizard over itself, and tells setupWizardEnded()
    // when any wizard has closed.
    signal openSetupWizard(var setupStatus)
    signal setupWizardEnded

    DashboardTabController {
        id: dashboardController
    }

    ListStates {
        id: states

        objectName: "dashboardList"
        anchors.fill: parent
        focus: true
        status: tab.dashboardState.status
        // One entry for the whole page: a refresh keeps it (and its cards) in place.
        model: tab.dashboard !== undefined ? 1 : 0
        errorText: tab.dashboardState.error !== undefined && tab.dashboardState.error !== ""
                   ? tab.dashboardState.error : qsTr("Something went wrong")
        accessibleName: qsTr("Dashboard")
        spacing: 0
        placeholder: DashboardShimmer {}
        onRetry: dashboardController.load()
        onRefresh: dashboardController.refresh()

        delegate: Column {
            id: page

            width: ListView.view.width
            padding: 16
            spacing: 16

            readonly property real innerWidth: width - 32
            // The record, or an empty one while the page is being taken down.
            readonly property var dash: tab.dashboard ?? ({recentActivity: []})

            StaggeredListItem {
                width: page.innerWidth
                // No room, and no gap, while the card is hidden.
                visible: progressCard.controller.shown

                SetupProgressCard {
                    id: progressCard

                    width: parent.width
                    onContinueSetup: status => tab.openSetupWizard(status)
                }
                // After any wizard, skipped or finished, the card shows the fresh status.
                Connections {
                    target: tab

                    function onSetupWizardEnded() {
                        progressCard.wizardClosed()
                    }
                }
            }

            StaggeredListItem {
                width: page.innerWidth

                RowLayout {
                    width: parent.width

                    Column {
                        Layout.fillWidth: true
                        spacing: 4

                        AppText {
                            objectName: "greeting"
                            width: parent.width
                            text: qsTr("Hey, ") + page.dash.userName
                            color: AppTheme.onColour
                            font.pixelSize: 26
                            font.bold: true
                            elide: Text.ElideRight
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        AppText {
                            objectName: "todayDate"
                            text: dashboardController.todayText()
                            color: AppTheme.secondaryGrey
                            font.pixelSize: 14
                        }
                    }
                    IconButton {
                        objectName: "refreshButton"
                        glyph: "refresh"
                        iconColor: AppTheme.secondaryGrey
                        accessibleName: qsTr("Refresh")
                        enabled: !dashboardController.refreshing
                        onClicked: dashboardController.refresh()
                    }
                }
            }

            StaggeredListItem {
                width: page.innerWidth

                TapScale {
                    width: parent.width
                    height: 110
                    accessibleName: qsTr("Wallet Balance") + ", " + walletBalance.text
                    // Whether a tap should lead to the Wallet tab is still open.
                    onTapped: {}

                    Item {
                        id: walletCard

                        width: parent.width
                        height: 110

                        // The accent gradient runs diagonally, top left to bottom right.
                        Shape {
                            anchors.fill: parent
                            antialiasing: true

                            ShapePath {
                                strokeWidth: -1
                                fillGradient: LinearGradient {
                                    x1: 0
                                    y1: 0
                                    x2: walletCard.width
                                    y2: walletCard.height
                                    GradientStop { position: 0; color: AppTheme.accent }
                                    GradientStop { position: 1; color: AppTheme.secondaryViolet }
                                }
                                startX: AppTheme.cardRadius
                                startY: 0
                                PathLine { x: walletCard.width - AppTheme.cardRadius; y: 0 }
                                PathArc { x: walletCard.width; y: AppTheme.cardRadius; radiusX: AppTheme.cardRadius; radiusY: AppTheme.cardRadius }
                                PathLine { x: walletCard.width; y: walletCard.height - AppTheme.cardRadius }
                                PathArc { x: walletCard.width - AppTheme.cardRadius; y: walletCard.height; radiusX: AppTheme.cardRadius; radiusY: AppTheme.cardRadius }
                                PathLine { x: AppTheme.cardRadius; y: walletCard.height }
                                PathArc { x: 0; y: walletCard.height - AppTheme.cardRadius; radiusX: AppTheme.cardRadius; radiusY: AppTheme.cardRadius }
                                PathLine { x: 0; y: AppTheme.cardRadius }
                                PathArc { x: AppTheme.cardRadius; y: 0; radiusX: AppTheme.cardRadius; radiusY: AppTheme.cardRadius }
                            }
                        }

                        Column {
                            anchors.left: parent.left
                            anchors.leftMargin: 20
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8

                            Row {
                                spacing: 8

                                AppIcon {
                                    glyph: "wallet"
                                    size: 20
                                }
                                AppText {
                                    text: qsTr("Wallet Balance")
                                    color: AppTheme.onColour
                                    font.pixelSize: 14
                                }
                            }
                            AnimatedCount {
                                id: walletBalance

                                objectName: "walletBalance"
                                value: page.dash.balance
                                prefix: "$"
                                font.pixelSize: 30
                                font.bold: true
                            }
                        }
                    }
                }
            }

            StaggeredListItem {
                width: page.innerWidth

                Flow {
                    id: figures

                    objectName: "figureRow"
                    width: parent.width
                    spacing: 8

                    readonly property real cardWidth: dashboardController.statCardWidth(width)

                    StatCard {
                        width: figures.cardWidth
                        label: qsTr("Active Clients")
                        glyph: "people"
                        value: String(page.dash.activeClients)
                    }
                    StatCard {
                        width: figures.cardWidth
                        label: qsTr("Active Services")
                        glyph: "inventory"
                        value: String(page.dash.activeServices)
                    }
                    StatCard {
                        width: figures.cardWidth
                        label: qsTr("This Month's Sales")
                        glyph: "trending_up"
                        value: String(page.dash.monthSales)
                    }
                    StatCard {
                        width: figures.cardWidth
                        label: qsTr("Revenue This Month")
                        glyph: "attach_money"
                        value: dashboardController.revenueText(page.dash.monthRevenue)
                    }
                }
            }

            StaggeredListItem {
                width: page.innerWidth

                AppText {
                    text: qsTr("Recent Activity")
                    color: AppTheme.onColour
                    font.pixelSize: 18
                    font.bold: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            Repeater {
                model: page.dash.recentActivity

                StaggeredListItem {
                    id: entry

                    required property var modelData

                    width: page.innerWidth

                    ActivityTile {
                        width: parent.width
                        event: entry.modelData
                        controller: dashboardController
                    }
                }
            }

            StaggeredListItem {
                width: page.innerWidth

                AppText {
                    text: qsTr("Quick Store Settings")
                    color: AppTheme.onColour
                    font.pixelSize: 18
                    font.bold: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            // The cards follow only while the store holds its settings; they
            // are made afresh when the record reappears.
            Loader {
                objectName: "storeCards"
                width: page.innerWidth
                active: tab.storeSettings !== undefined && tab.storeSettings !== null
                visible: active

                sourceComponent: Column {
                    spacing: 16

                    StaggeredListItem {
                        width: page.innerWidth

                        StoreSettingsCard {
                            width: parent.width
                        }
                    }
                    StaggeredListItem {
                        width: page.innerWidth

                        DomainSettingsCard {
                            width: parent.width
                        }
                    }
                    StaggeredListItem {
                        width: page.innerWidth

                        PaymentSettingsCard {
                            width: parent.width
                        }
                    }
                    StaggeredListItem {
                        width: page.innerWidth

                        DesignSettingsCard {
                            width: parent.width
                        }
                    }
                }
            }
        }
    }

    // One indicator while the three refreshes run.
    BusyIndicator {
        objectName: "refreshIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: 36
        height: 36
        running: dashboardController.refreshing
        visible: dashboardController.refreshing
        Material.accent: AppTheme.accent
    }
}
