import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// "Payment Connections": whether Stripe Connect and manual payments are set
// up, with the way to set up what is not.
CardShell {
    id: card

    readonly property alias controller: controller

    objectName: "paymentSettingsCard"
    title: qsTr("Payment Connections")
    glyph: "payment"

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

    PaymentSettingsCardController {
        id: controller
    }
    Component.onCompleted: controller.loadPaymentStatus()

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
        tone: AppTheme.accent
        textColor: tone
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
        textColor: tone
        onClicked: controller.setUpManualPayments()
    }
}
