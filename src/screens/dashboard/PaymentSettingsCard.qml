import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// "Payment Connections": whether Stripe Connect and manual payments are set
// up, with the way to set up what is not.
AppCard {
    id: card

    readonly property alias controller: controller

    objectName: "paymentSettingsCard"
    implicitHeight: body.implicitHeight + 2 * padding

    component Badge: Rectangle {
        id: badge

        property string label
        property bool active

        implicitWidth: badgeText.implicitWidth + 16
        implicitHeight: badgeText.implicitHeight + 6
        radius: height / 2
        readonly property color tone: active ? AppTheme.successGreen : AppTheme.mutedGrey
        color: Qt.rgba(tone.r, tone.g, tone.b, 20 / 255)

        AppText {
            id: badgeText

            anchors.centerIn: parent
            text: badge.label
            color: badge.tone
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }

    component OutlinedButton: AppButton {
        id: outlined

        property color tone: AppTheme.accent
        property bool busy: false

        flat: true
        contentItem: Item {
            implicitWidth: children[0].implicitWidth
            implicitHeight: 24

            AppText {
                anchors.centerIn: parent
                visible: !outlined.busy
                text: outlined.text
                color: outlined.tone
                font.pixelSize: 14
            }
            BusyIndicator {
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: outlined.busy
                running: visible
            }
        }
        background: Rectangle {
            radius: AppTheme.buttonRadius
            color: "transparent"
            border.width: outlined.visualFocus ? 2 : 1
            border.color: outlined.tone
        }
    }

    PaymentSettingsCardController {
        id: controller
    }
    Component.onCompleted: controller.loadPaymentStatus()

    ColumnLayout {
        id: body

        width: parent.width
        spacing: 12

        RowLayout {
            spacing: 8

            AppIcon {
                glyph: "payment"
                color: AppTheme.accent
            }
            AppText {
                text: qsTr("Payment Connections")
                color: AppTheme.onColour
                font.pixelSize: 16
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        BusyIndicator {
            objectName: "paymentSpinner"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            visible: !controller.statusLoaded
            running: visible
        }

        SettingRow {
            Layout.fillWidth: true
            visible: controller.statusLoaded
            glyph: "credit_card"
            label: qsTr("Stripe Connect")

            Badge {
                objectName: "stripeBadge"
                anchors.verticalCenter: parent.verticalCenter
                label: controller.stripeConnected ? qsTr("Connected") : qsTr("Not Connected")
                active: controller.stripeConnected
            }
        }
        OutlinedButton {
            objectName: "connectStripeButton"
            Layout.fillWidth: true
            visible: controller.statusLoaded && !controller.stripeConnected
            text: qsTr("Connect Stripe")
            busy: controller.connecting
            enabled: !controller.connecting
            onClicked: controller.connectStripe()
        }
        Rectangle {
            Layout.fillWidth: true
            height: 1
            visible: controller.statusLoaded
            color: AppTheme.dividerGrey
        }
        SettingRow {
            Layout.fillWidth: true
            visible: controller.statusLoaded
            glyph: "payments"
            label: qsTr("Manual Payments")

            Badge {
                objectName: "manualBadge"
                anchors.verticalCenter: parent.verticalCenter
                label: controller.manualPayment ? qsTr("Configured") : qsTr("Not Set Up")
                active: controller.manualPayment
            }
        }
        OutlinedButton {
            objectName: "manualPaymentsButton"
            Layout.fillWidth: true
            visible: controller.statusLoaded && !controller.manualPayment
            text: qsTr("Set up in dashboard")
            tone: AppTheme.secondaryGrey
            onClicked: controller.setUpManualPayments()
        }
    }
}
