import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Halvane

// One ticket's conversation: the messages, a reply bar (Enter sends,
// Shift+Enter adds a line) and the close flow. Whether the ticket can be
// answered or closed follows the status the list showed when it was opened.
// The messages store is shared by every opening, so until this screen's own
// load has started, and whenever the store holds another ticket, it shows the
// loading state rather than the ticket opened before.
DetailPage {
    id: screen

    objectName: "ticketDetailScreen"

    property var ticketId: 0
    property string subject
    property int status: RecordEnums.TicketStatus.Open

    readonly property bool isClosed: status === RecordEnums.TicketStatus.Closed
    readonly property var messagesState: App.stores.ticketMessages.state
    readonly property bool own: controller.started && messagesState.ticketId === Number(ticketId)
    readonly property int shownStatus: own ? messagesState.status : StateEnums.LoadingStatus.Loading
    readonly property TicketDetailController controller: controller
    // The message bar floats above the reply bar.
    readonly property real bottomBarHeight: replyBar.visible ? replyBar.height : 0

    function sendReply() {
        if (controller.sendReply(replyField.text))
            replyField.text = ""
    }

    function scrollToEnd() {
        const list = states.list
        if (!list.visible || list.count === 0)
            return
        const end = Math.max(list.originY, list.originY + list.contentHeight - list.height)
        scroller.stop()
        scroller.to = end
        scroller.start()
    }

    TicketDetailController {
        id: controller

        ticketId: screen.ticketId
        onScrollToEnd: Qt.callLater(screen.scrollToEnd)
        // The lost replies come back before whatever was typed since.
        onReplyFailed: text => replyField.text = replyField.text === "" ? text : text + "\n" + replyField.text
        onTicketClosed: screen.leave()
    }

    Component.onCompleted: controller.start()
    StackView.onActivated: if (!isClosed) replyField.input.forceActiveFocus()

    NumberAnimation {
        id: scroller

        target: states.list
        property: "contentY"
        duration: 300
        easing.type: Easing.OutCubic
        // Rows made on the way may change the estimate: end exactly at the end.
        onFinished: states.list.positionViewAtEnd()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenAppBar {
            Layout.fillWidth: true
            title: screen.subject
            subtitle: "#" + screen.ticketId
            showBack: !screen.inPane
            onBack: screen.leave()

            NotificationBell {}

            IconButton {
                objectName: "closeTicketButton"
                visible: !screen.isClosed
                glyph: "close"
                accessibleName: qsTr("Close Ticket")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Close Ticket")
                onClicked: closeDialog.open()
            }
        }

        ListStates {
            id: states

            objectName: "conversation"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            status: screen.shownStatus
            model: controller.messages
            emptyText: qsTr("No messages")
            accessibleName: qsTr("Messages")
            placeholderCount: 4
            placeholderHeight: 60
            // Staff answers show when the ticket is opened again: no pull, no F5.
            refreshable: false
            onRetry: controller.retry()

            delegate: MessageBubble {
                required property var record

                objectName: "messageBubble"
                width: ListView.view.width
                text: record.message
                date: record.createdAt
                isOwn: !record.isAdmin
                maxBubbleWidth: (screen.width > 0 ? screen.width : width) * 0.75
            }
        }

        Rectangle {
            id: replyBar

            objectName: "replyBar"
            Layout.fillWidth: true
            Layout.preferredHeight: replyRow.implicitHeight + 24
            visible: !screen.isClosed
            color: AppTheme.surface

            RowLayout {
                id: replyRow

                anchors.fill: parent
                anchors.margins: 12
                spacing: 8

                AppTextArea {
                    id: replyField

                    objectName: "replyField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    hint: qsTr("Type your message...")
                    maxLines: 5

                    // Enter sends, even while a reply is on its way.
                    submitOnEnter: true
                    onSubmitted: screen.sendReply()
                }

                RoundButton {
                    id: sendButton

                    objectName: "sendButton"
                    readonly property bool sending: screen.own && screen.messagesState.isSending

                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 48
                    implicitHeight: 48
                    enabled: !sending
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: qsTr("Send")
                    Accessible.onPressAction: if (enabled) screen.sendReply()
                    Keys.onReturnPressed: if (enabled) screen.sendReply()
                    Keys.onEnterPressed: if (enabled) screen.sendReply()
                    onClicked: screen.sendReply()

                    background: Rectangle {
                        radius: width / 2
                        color: AppTheme.accent
                        opacity: sendButton.enabled ? 1 : 0.6
                        border.width: sendButton.visualFocus ? 2 : 0
                        border.color: AppTheme.onColour
                    }
                    contentItem: Item {
                        AppIcon {
                            anchors.centerIn: parent
                            visible: !sendButton.sending
                            glyph: "send"
                            size: 20
                        }
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            visible: sendButton.sending
                            running: visible
                            Material.accent: AppTheme.onColour
                        }
                    }
                }
            }
        }
    }

    // Every time the list is drawn anew (the rows come when the messages
    // have loaded) or grows, show its end.
    Connections {
        target: states.list

        function onModelChanged() {
            Qt.callLater(screen.scrollToEnd)
        }
        function onCountChanged() {
            Qt.callLater(screen.scrollToEnd)
        }
    }

    ConfirmDialog {
        id: closeDialog

        objectName: "closeTicketDialog"
        title: qsTr("Close Ticket")
        message: qsTr("Are you sure you want to close this ticket?")
        confirmText: qsTr("Close Ticket")
        onConfirmed: controller.closeTicket()
    }
}
