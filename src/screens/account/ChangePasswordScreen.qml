import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// Changes the signed-in user's password; on success it closes and the home
// screen shows the confirmation.
FocusScope {
    id: screen

    objectName: "changePasswordScreen"
    focus: true

    ChangePasswordController {
        id: controller

        onDone: screen.StackView.view.pop()
    }

    function changePassword() {
        controller.changePassword(current.text, newPassword.text, confirmation.text)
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
            title: qsTr("Change Password")
            onBack: screen.StackView.view.pop()

            NotificationBell {}
        }

        FormColumn {
            Layout.fillWidth: true
            Layout.fillHeight: true
            fixedMargins: true

            AppTextField {
                id: current

                objectName: "currentPasswordField"
                width: parent.width
                hint: qsTr("Current password")
                iconName: "lock"
                echoMode: TextInput.Password
                errorText: controller.currentError
                input.focus: true
                onAccepted: newPassword.input.forceActiveFocus()
            }

            AppTextField {
                id: newPassword

                objectName: "newPasswordField"
                width: parent.width
                hint: qsTr("New password")
                iconName: "lock"
                echoMode: TextInput.Password
                errorText: controller.newPasswordError
                onAccepted: confirmation.input.forceActiveFocus()
            }

            AppTextField {
                id: confirmation

                objectName: "confirmationField"
                width: parent.width
                hint: qsTr("Confirm new password")
                iconName: "lock"
                echoMode: TextInput.Password
                errorText: controller.confirmationError
                onAccepted: screen.changePassword()
            }

            ErrorLine {
                width: parent.width
                text: controller.error
            }

            PrimaryButton {
                objectName: "changePasswordButton"
                width: parent.width
                text: qsTr("Change Password")
                enabled: !controller.busy
                busy: controller.busy
                onClicked: screen.changePassword()
            }
        }
    }
}
