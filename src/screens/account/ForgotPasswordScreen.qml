import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// Asks the portal to e-mail a password-reset link.
FocusScope {
    id: screen

    objectName: "forgotPasswordScreen"
    focus: true

    ForgotPasswordController {
        id: controller
    }

    function sendResetLink() {
        controller.sendResetLink(email.text)
    }

    Keys.onEscapePressed: screen.StackView.view.pop()

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenAppBar {
            Layout.fillWidth: true
            title: qsTr("Reset Password")
            onBack: screen.StackView.view.pop()
        }

        FormColumn {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: "lock_reset"
                size: 64
                color: AppTheme.accent
            }

            AppText {
                width: parent.width
                text: qsTr("Enter your email address and we'll send you a link to reset your password.")
                color: AppTheme.secondaryGrey
                font.pixelSize: 15
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            AppTextField {
                id: email

                objectName: "emailField"
                width: parent.width
                hint: qsTr("Email address")
                iconName: "email"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                errorText: controller.emailError
                input.focus: true
                onAccepted: screen.sendResetLink()
            }

            ErrorLine {
                width: parent.width
                text: controller.error
            }

            Rectangle {
                objectName: "sentBox"
                Accessible.role: Accessible.AlertMessage
                Accessible.name: sentText.text
                width: parent.width
                visible: controller.sent
                height: sentText.implicitHeight + 32
                radius: 12
                color: Qt.rgba(AppTheme.successGreen.r, AppTheme.successGreen.g, AppTheme.successGreen.b, 38 / 255)
                border.width: 1
                border.color: Qt.rgba(AppTheme.successGreen.r, AppTheme.successGreen.g, AppTheme.successGreen.b,
                                      77 / 255)

                AppText {
                    id: sentText

                    anchors.fill: parent
                    anchors.margins: 16
                    text: qsTr("If an account exists with that email, a reset link has been sent. Check your inbox.")
                    color: AppTheme.successGreen
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            PrimaryButton {
                objectName: "sendButton"
                width: parent.width
                text: qsTr("Send Reset Link")
                enabled: !controller.sending
                busy: controller.sending
                onClicked: screen.sendResetLink()
            }
        }
    }
}
