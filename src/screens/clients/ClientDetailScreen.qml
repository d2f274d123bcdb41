import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// One client, read-only: the header card, then the services they bought.
// The title is the name the list showed, from the first frame on. The detail
// store is shared by every opening, so until this screen's own load has
// started, and whenever the store holds another client, it shows the loading
// state rather than the client opened before.
DetailPage {
    id: screen

    objectName: "clientDetailScreen"

    property var clientId: 0
    property string name

    readonly property var detailState: App.stores.clientDetail.state
    readonly property bool started: controller.started
    readonly property bool own: started && detailState.clientId === Number(clientId)
    readonly property var client: own ? detailState.client : undefined
    readonly property int shownStatus: own ? detailState.status : StateEnums.LoadingStatus.Loading
    readonly property ClientDetailController controller: controller

    ClientDetailController {
        id: controller

        clientId: screen.clientId
    }

    Component.onCompleted: controller.start()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenAppBar {
            Layout.fillWidth: true
            title: screen.name
            showBack: !screen.inPane
            onBack: screen.leave()

            NotificationBell {}
        }

        ListStates {
            id: states

            objectName: "serviceList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            focus: true
            // Loaded without a client: nothing at all.
            visible: !(loaded && !screen.client)
            status: screen.shownStatus
            model: controller.services
            accessibleName: qsTr("Services")
            placeholderHeader: ShimmerCard {
                objectName: "leadPlaceholder"
                blockHeight: 120
            }
            placeholderCount: 4
            placeholderHeight: 90
            // F5 loads the client again; there is no pull on this screen.
            // Beside the list, only while the keyboard is on this page.
            keysActive: !screen.inPane || screen.activeFocus
            onRetry: controller.retry()
            onRefresh: controller.retry()

            header: Column {
                width: ListView.view ? ListView.view.width : 0
                spacing: 16
                bottomPadding: 12

                StaggeredListItem {
                    width: parent.width
                    height: headerCard.height

                    AppCard {
                        id: headerCard

                        objectName: "clientHeaderCard"
                        width: parent.width
                        height: headerColumn.implicitHeight + 2 * padding
                        padding: 20

                        Column {
                            id: headerColumn

                            width: parent.width
                            spacing: 8

                            ClientAvatar {
                                anchors.horizontalCenter: parent.horizontalCenter
                                size: 64
                                name: screen.client ? screen.client.name : ""
                            }
                            AppText {
                                objectName: "detailName"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: screen.client ? screen.client.name : ""
                                color: AppTheme.onColour
                                font.pixelSize: 20
                                font.bold: true
                                elide: Text.ElideRight
                            }
                            AppText {
                                objectName: "detailEmail"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: screen.client ? screen.client.email : ""
                                color: AppTheme.mutedGrey
                                font.pixelSize: 14
                                elide: Text.ElideRight
                            }
                            Flow {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.min(parent.width, servicesChip.width + createdChip.width + spacing)
                                spacing: 8

                                InfoChip {
                                    id: servicesChip

                                    objectName: "servicesChip"
                                    iconName: "inventory"
                                    text: screen.client ? screen.client.activeServicesCount + qsTr(" active services") : ""
                                }
                                InfoChip {
                                    id: createdChip

                                    objectName: "createdChip"
                                    iconName: "calendar"
                                    text: screen.client ? qsTr("Created on ") + Format.date(screen.client.createdAt) : ""
                                }
                            }
                        }
                    }
                }
                StaggeredListItem {
                    width: parent.width
                    height: servicesHeading.implicitHeight

                    AppText {
                        id: servicesHeading

                        objectName: "servicesHeading"
                        text: qsTr("Services") + " (" + controller.services.count + ")"
                        color: AppTheme.onColour
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
            }

            footer: Item {
                width: ListView.view ? ListView.view.width : 0
                height: noServices.visible ? noServices.implicitHeight + 24 : 0

                AppText {
                    id: noServices

                    objectName: "noServices"
                    width: parent.width
                    visible: controller.services.count === 0
                    horizontalAlignment: Text.AlignHCenter
                    topPadding: 24
                    text: qsTr("No services")
                    color: AppTheme.secondaryGrey
                    font.pixelSize: 15
                }
            }

            delegate: StaggeredListItem {
                id: serviceEntry

                required property var record

                width: ListView.view.width
                height: serviceCard.implicitHeight

                ServiceCard {
                    id: serviceCard

                    width: serviceEntry.width
                    service: serviceEntry.record
                }
            }
        }
    }
}
