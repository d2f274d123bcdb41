import QtQuick
import QtQuick.Layouts
import Halvane

// The new-ticket sheet: subject and message, both required. It stays open
// with its texts when the portal refuses the ticket, and "Submit Ticket"
// sends one request at a time.
BottomSheet {
    id: sheet

    objectName: "newTicketSheet"
    openFraction: 0.65
    minFraction: 0.5
    maxFraction: 0.9

    readonly property NewTicketController controller: controller

    function submit() {
        controller.submit(subjectField.text, messageField.text)
    }

    NewTicketController {
        id: controller

        onCreated: sheet.close()
    }

    onOpened: subjectField.input.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 16
        spacing: 16

        AppBarTitle {
            text: qsTr("New Ticket")
            font.pixelSize: 18
        }

        AppTextField {
            id: subjectField

            objectName: "subjectField"
            Layout.fillWidth: true
            hint: qsTr("Subject")
            errorText: controller.subjectError
            onAccepted: messageField.input.forceActiveFocus()
        }

        AppTextArea {
            id: messageField

            objectName: "messageField"
            Layout.fillWidth: true
            hint: qsTr("Type your message...")
            errorText: controller.messageError
            minLines: 4
            maxLines: 4
        }

        ErrorLine {
            objectName: "sheetError"
            Layout.fillWidth: true
            text: controller.error
        }

        PrimaryButton {
            objectName: "submitTicketButton"
            Layout.fillWidth: true
            text: qsTr("Submit Ticket")
            // Inert while its request runs: a second press cannot make a second ticket.
            enabled: !controller.submitting
            busy: controller.submitting
            onClicked: sheet.submit()
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
