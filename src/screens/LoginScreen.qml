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
                             screen.StackView.view.replace(null, Qt.resolvedUrl("HomeScreen.qml"))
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

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180
            height: 180
            source: "qrc:/qt/qml/Halvane/assets/logo.png"
            sourceSize: Qt.size(360, 360)
            fillMode: Image.PreserveAspectFit
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Halvane")
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Sign in to your account")
            color: AppTheme.secondaryGrey
            font.pixelSize: 16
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

        Text {
            objectName: "errorLine"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            width: parent.width
            visible: controller.errorLine !== ""
            text: controller.errorLine
            color: AppTheme.errorRed
            font.pixelSize: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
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
