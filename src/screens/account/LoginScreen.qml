import QtQuick
import QtQuick.Controls
import Halvane

// Sign-in with e-mail address and password, or with a Google account.
FocusScope {
    id: screen

    objectName: "loginScreen"
    focus: true

    LoginController {
        id: controller

        // Only the page on top moves on: the registration page over this one
        // goes home itself, with its own fade.
        onAuthenticated: if (screen.StackView.status === StackView.Active)
                             screen.StackView.view.replace(null, Qt.resolvedUrl("../home/HomeScreen.qml"))
    }

    function login() {
        controller.submit(email.text, password.text)
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    FormColumn {
        anchors.fill: parent

        AccountHeading {
            width: parent.width
            subtitle: qsTr("Sign in to your account")
        }

        GoogleSignInButton {
            objectName: "googleButton"
            width: parent.width
            text: qsTr("Sign in with Google")
            enabled: !controller.busy
            inProgress: controller.googleInProgress
            onClicked: controller.googleSignIn()
        }

        OrSeparator {
            width: parent.width
            height: 48
        }

        AppTextField {
            id: email

            objectName: "emailField"
            width: parent.width
            hint: qsTr("Email address")
            iconName: "email"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            errorText: controller.emailError
            enabled: !controller.busy
            input.focus: true
            onAccepted: password.input.forceActiveFocus()
        }

        AppTextField {
            id: password

            objectName: "passwordField"
            width: parent.width
            hint: qsTr("Password")
            iconName: "lock"
            echoMode: TextInput.Password
            errorText: controller.passwordError
            enabled: !controller.busy
            onAccepted: screen.login()
        }

        Item {
            width: parent.width
            height: forgot.implicitHeight

            AppTextButton {
                id: forgot

                objectName: "forgotPasswordButton"
                anchors.right: parent.right
                text: qsTr("Forgot password?")
                font.pixelSize: 13
                enabled: !controller.busy
                onClicked: screen.StackView.view.push(Qt.resolvedUrl("ForgotPasswordScreen.qml"))
            }
        }

        ErrorLine {
            width: parent.width
            text: controller.errorLine
        }

        PrimaryButton {
            objectName: "signInButton"
            width: parent.width
            text: qsTr("Sign In")
            enabled: !controller.busy
            busy: controller.showSpinner
            onClicked: screen.login()
        }

        AppTextButton {
            objectName: "createAccountButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Create Account")
            enabled: !controller.busy
            onClicked: screen.StackView.view.push(Qt.resolvedUrl("RegisterScreen.qml"))
        }
    }
}
