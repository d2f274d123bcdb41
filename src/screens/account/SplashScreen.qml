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
        // No sourceSize: the asset (or its @2x twin on a screen at a scale of
        // 2) is read at its own size, without scaling, and the splash and the
        // sign-in forms share the one decoded copy.
        fillMode: Image.PreserveAspectFit
        smooth: true
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("Halvane")
    }

    // Only when the vault could not be read: say so, and let the user retry.
    // Made then, by its file's name, so that its types are not read on the
    // way to the first frame.
    Loader {
        anchors.top: logo.bottom
        anchors.topMargin: 32
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(splash.width - 64, 480)
        active: controller.vaultError !== ""

        Component.onCompleted: setSource(Qt.resolvedUrl("VaultFailure.qml"), { controller: controller })
    }

    // The sign-in form's types are read on the loader thread while the vault
    // answers, so that replacing the splash only has to make its items.
    property Component loginForm: null

    Component.onCompleted: {
        controller.start()
        loginForm = Qt.createComponent(Qt.resolvedUrl("LoginScreen.qml"), Component.Asynchronous)
    }
}
