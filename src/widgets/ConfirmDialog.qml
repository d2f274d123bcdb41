import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// Asks before an action: "Cancel", and the action in error red (a
// destructive one) or another colour. Escape or a click outside cancels.
Dialog {
    id: dialog

    property string message
    property string confirmText
    property string cancelText: qsTr("Cancel")
    property color confirmColor: AppTheme.errorRed

    signal confirmed

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 64)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    focus: true

    background: Rectangle {
        color: AppTheme.surface
        radius: AppTheme.cardRadius
    }

    header: AppText {
        text: dialog.title
        visible: dialog.title !== ""
        color: AppTheme.onColour
        font.pixelSize: 20
        font.bold: true
        padding: 24
        bottomPadding: 0
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    contentItem: AppText {
        text: dialog.message
        color: AppTheme.secondaryGrey
        font.pixelSize: 15
        wrapMode: Text.Wrap
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        AppTextButton {
            objectName: "cancelButton"
            text: dialog.cancelText
            focus: true
            onClicked: dialog.reject()
        }
        PrimaryButton {
            objectName: "confirmButton"
            text: dialog.confirmText
            fillColor: dialog.confirmColor
            implicitHeight: 44
            topPadding: 10
            bottomPadding: 10
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
        }
    }
}
