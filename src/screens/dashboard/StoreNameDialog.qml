import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// "Edit Store Name": Save sends the trimmed name and closes once the store
// has answered; a blank name does nothing. Escape, Cancel or a click
// outside closes it without a change.
Dialog {
    id: dialog

    property alias text: nameField.text
    readonly property alias controller: controller

    objectName: "storeNameDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    modal: true
    focus: true
    title: qsTr("Edit Store Name")
    closePolicy: controller.saving ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function save() {
        controller.save(nameField.text)
    }

    StoreNameDialogController {
        id: controller

        onSaved: if (dialog.opened) dialog.close()
    }

    onOpened: nameField.input.forceActiveFocus()

    background: Rectangle {
        color: AppTheme.surface
        radius: AppTheme.cardRadius
    }

    header: AppText {
        padding: 20
        bottomPadding: 8
        text: dialog.title
        color: AppTheme.onColour
        font.pixelSize: 18
        font.bold: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    contentItem: AppTextField {
        id: nameField

        objectName: "storeNameField"
        hint: qsTr("Store name")
        enabled: !controller.saving
        onAccepted: dialog.save()
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        AppTextButton {
            objectName: "cancelRenameButton"
            Layout.bottomMargin: 16
            text: qsTr("Cancel")
            enabled: !controller.saving
            onClicked: dialog.close()
        }
        PrimaryButton {
            objectName: "saveNameButton"
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            text: qsTr("Save")
            busy: controller.saving
            enabled: !controller.saving
            onClicked: dialog.save()
        }
    }
}
