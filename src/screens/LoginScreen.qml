import QtQuick
import QtQuick.Controls
import Halvane

// Sign-in with e-mail address and password. The form sits in a 400 px
// column on windows wider than 600 px, with 32 px margins otherwise.
FocusScope {
    id: screen

    objectName: "loginScreen"
    focus: true

    LoginController {
        id: controller

        onAuthenticated: screen.StackView.view.replace(null, Qt.resolvedUrl("HomeScreen.qml"))
    }

    function login() {
        controller.submit(email.text, password.text)
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: form.implicitHeight + 96
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: form

            readonly property real sideMargin: screen.width > 600 ? (screen.width - 400) / 2 : 32

            x: sideMargin
            y: Math.max(48, (scroller.height - implicitHeight) / 2)
            width: screen.width - 2 * sideMargin
            spacing: 16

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
                bottomPadding: 8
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

            Text {
                objectName: "errorLine"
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
        }
    }
}
