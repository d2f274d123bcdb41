import QtQuick
import Halvane

// Said on the splash when the vault could not be read, with the retry.
Column {
    id: failure

    required property SplashController controller

    objectName: "vaultFailure"
    spacing: 16

    AppText {
        width: parent.width
        text: qsTr("Your saved session could not be read: %1").arg(failure.controller.vaultError)
        color: AppTheme.secondaryGrey
        font.pixelSize: 15
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    PrimaryButton {
        objectName: "retryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Try Again")
        focus: true
        onClicked: failure.controller.retry()
    }
}
