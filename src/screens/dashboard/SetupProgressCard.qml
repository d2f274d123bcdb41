import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// Invites the reseller to finish the store's first configuration while it is
// pending; it takes no room otherwise. "Continue Setup" asks its opener to
// show the wizard, and the card checks again once the wizard has closed.
AppCard {
    id: card

    readonly property alias controller: controller

    // The opener shows the wizard and calls wizardClosed() when it ends.
    signal continueSetup(var setupStatus)

    function wizardClosed() {
        controller.check()
    }

    objectName: "setupProgressCard"
    visible: controller.shown
    implicitHeight: visible ? body.implicitHeight + 2 * padding : 0
    border.width: 1
    border.color: AppTheme.accent

    SetupProgressController {
        id: controller
    }
    Component.onCompleted: controller.check()

    ColumnLayout {
        id: body

        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AppIcon {
                glyph: "rocket_launch"
                color: AppTheme.accent
            }
            AppText {
                Layout.fillWidth: true
                text: qsTr("Complete Your Setup")
                color: AppTheme.onColour
                font.pixelSize: 16
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AppText {
                objectName: "setupProgressText"
                text: controller.progressText
                color: AppTheme.secondaryGrey
                font.pixelSize: 13
            }
        }
        ProgressBar {
            objectName: "setupProgressBar"
            Layout.fillWidth: true
            from: 0
            to: 1
            value: controller.progress
        }
        OutlinedButton {
            objectName: "continueSetupButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            text: qsTr("Continue Setup")
            tone: AppTheme.accent
            onClicked: card.continueSetup(controller.setupStatus)
        }
    }
}
