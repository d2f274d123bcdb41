import QtQuick
import QtQuick.Layouts
import Halvane

// One service a client bought: its name and status pill, then the billing
// cycle, the next billing date and the wholesale cost.
AppCard {
    id: card

    required property var service
    readonly property var preset: StatusPresets.service(service.status)

    objectName: "serviceCard"
    implicitHeight: column.implicitHeight + 2 * padding
    Accessible.role: Accessible.ListItem
    Accessible.name: [service.serviceTypeName, preset.label].concat(
                         [billing, nextBilling, wholesale].map(item => item.label + " " + item.value)).join(", ")

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AppText {
                objectName: "serviceName"
                Layout.fillWidth: true
                text: card.service.serviceTypeName
                color: AppTheme.onColour
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StatusBadge {
                objectName: "serviceStatus"
                label: card.preset.label
                badgeColor: card.preset.color
                pulse: card.preset.pulse
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            DetailItem {
                id: billing

                label: qsTr("Billing")
                value: card.service.billingCycle
            }
            DetailItem {
                id: nextBilling

                label: qsTr("Next Billing")
                value: Format.date(card.service.nextBillingDate)
            }
            DetailItem {
                id: wholesale

                objectName: "wholesaleItem"
                label: qsTr("Wholesale")
                value: Format.money(card.service.wholesaleCost)
            }
        }
    }
}
