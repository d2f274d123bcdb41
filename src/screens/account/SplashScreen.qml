import QtQuick
import QtQuick.Controls
import Halvane

// The logo on the background while the stored session is checked; then the
// home screen (a stored token) or the login screen (none) takes its place.
Rectangle {
    id: splash

    objectName: "splashScreen"
    color: AppTheme.background

    SplashController {
        id: controller

        onShowHome: splash.StackView.view.replace(Qt.resolvedUrl("../home/HomeScreen.qml"))
        onShowLogin: splash.StackView.view.replace(Qt.resolvedUrl("LoginScreen.qml"))
    }

    Image {
        id: logo

        anchors.centerIn: parent
        width: 160
        height: 160
        source: "qrc:/qt/qml/Halvane/assets/logo.png"
        sourceSize: Qt.size(320, 320)
        fillMode: Image.PreserveAspectFit
        smooth: true
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("Halvane")
    }

    // Only when the vault could not be read: say so, and let the user retry.
    Column {
        objectName: "vaultFailure"
        visible: controller.vaultError !== ""
        anchors.top: logo.bottom
        anchors.topMargin: 32
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(splash.width - 64, 480)
        spacing: 16

        AppText {
            width: parent.width
            text: qsTr("Your saved session could not be read: %1").arg(controller.vaultError)
            color: AppTheme.secondaryGrey
            font.pixelSize: 15
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        PrimaryButton {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Try Again")
            focus: visible
            onClicked: controller.retry()
        }
    }

    Component.onCompleted: controller.start()
}
