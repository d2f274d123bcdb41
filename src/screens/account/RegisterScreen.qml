import QtQuick
import QtQuick.Controls
import Halvane

// A new account with name, e-mail address, user name and password, or with a
// Google account.
FocusScope {
    id: screen

    objectName: "registerScreen"
    focus: true

    RegisterController {
        id: controller

        // The home screen fades in over the default page-transition time.
        onAuthenticated: if (screen.StackView.status === StackView.Active)
                             screen.StackView.view.replace(null, Qt.resolvedUrl("../home/HomeScreen.qml"), {"fadeIn": true})
    }

    // Like "Already have an account? Sign In", leaving waits while the form is busy.
    readonly property bool canGoBack: !controller.busy

    Keys.onEscapePressed: if (canGoBack) screen.StackView.view.pop()

    function register() {
        controller.submit(name.text, email.text, username.text, password.text, confirmation.text)
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    FormColumn {
        anchors.fill: parent

        AccountHeading {
            width: parent.width
            subtitle: qsTr("Create Account")
        }

        GoogleSignInButton {
            objectName: "googleButton"
            width: parent.width
            text: qsTr("Sign up with Google")
            enabled: !controller.busy
            inProgress: controller.googleInProgress
            onClicked: controller.googleSignIn()
        }

        OrSeparator {
            width: parent.width
            height: 48
        }

        AppTextField {
            id: name

            objectName: "nameField"
            width: parent.width
            hint: qsTr("Full name")
            iconName: "person"
            errorText: controller.nameError
            enabled: !controller.busy
            input.focus: true
            onAccepted: email.input.forceActiveFocus()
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
            onAccepted: username.input.forceActiveFocus()
        }

        AppTextField {
            id: username

            objectName: "usernameField"
            width: parent.width
            hint: qsTr("Username")
            iconName: "alternate_email"
            inputMethodHints: Qt.ImhNoAutoUppercase
            errorText: controller.usernameError
            enabled: !controller.busy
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
            onAccepted: confirmation.input.forceActiveFocus()
        }

        AppTextField {
            id: confirmation

            objectName: "confirmationField"
            width: parent.width
            hint: qsTr("Confirm password")
            iconName: "lock"
            echoMode: TextInput.Password
            errorText: controller.confirmationError
            enabled: !controller.busy
            onAccepted: screen.register()
        }

        ErrorLine {
            width: parent.width
            text: controller.errorLine
        }

        PrimaryButton {
            objectName: "createAccountButton"
            width: parent.width
            text: qsTr("Create Account")
            enabled: !controller.busy
            busy: controller.showSpinner
            onClicked: screen.register()
        }

        AppTextButton {
            objectName: "signInInsteadButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Already have an account? Sign In")
            enabled: !controller.busy
            onClicked: screen.StackView.view.pop()
        }
    }
}
