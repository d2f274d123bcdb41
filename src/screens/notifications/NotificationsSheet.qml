import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// The notifications in a sheet: swipe a tile to the left (or press Delete,
// or use its menu) to dismiss it; "Clear All" dismisses every one.
BottomSheet {
    id: sheet

    objectName: "notificationsSheet"
    openFraction: 0.6
    minFraction: 0.3
    maxFraction: 0.85

    readonly property RecordListModel notifications: controller.notifications

    NotificationsSheetController {
        id: controller

        onDismissFailed: notificationId => {
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (row && row.notification.id === notificationId)
                    row.swipe.close()
            }
        }
    }

    function clearAll() {
        // The sheet goes first; the list empties when the portal agrees.
        sheet.close()
        controller.clearAll()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            Layout.preferredHeight: 48

            AppBarTitle {
                Layout.fillWidth: true
                text: qsTr("Notifications")
                font.pixelSize: 18
            }
            AppTextButton {
                objectName: "clearAllButton"
                visible: sheet.notifications.count > 0
                text: qsTr("Clear All")
                onClicked: sheet.clearAll()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: AppTheme.dividerGrey
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppText {
                objectName: "noNotifications"
                anchors.centerIn: parent
                visible: sheet.notifications.count === 0
                text: qsTr("No notifications")
                color: AppTheme.secondaryGrey
                font.pixelSize: 15
            }

            ListView {
                id: list

                objectName: "notificationList"
                anchors.fill: parent
                clip: true
                focus: true
                keyNavigationEnabled: true
                model: sheet.notifications
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                // The keyboard arrives on a row, so Delete acts at once.
                onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0

                delegate: SwipeDelegate {
                    id: row

                    required property var record
                    readonly property var notification: record

                    objectName: "notificationRow"
                    width: ListView.view.width
                    padding: 0
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: notification.title + ", " + notification.message + ", "
                                     + NotificationPresets.formatTimestamp(notification.timestamp)

                    function dismiss() {
                        controller.dismiss(notification.id)
                    }

                    swipe.right: Rectangle {
                        width: parent.width
                        height: parent.height
                        color: Qt.rgba(AppTheme.errorRed.r, AppTheme.errorRed.g, AppTheme.errorRed.b, 0.25)

                        AppIcon {
                            anchors.right: parent.right
                            anchors.rightMargin: 24
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "delete"
                            color: AppTheme.errorRed
                        }
                    }
                    swipe.onCompleted: row.dismiss()

                    contentItem: NotificationTile {
                        notification: row.notification
                    }
                    background: Rectangle {
                        color: row.activeFocus ? AppTheme.dividerGrey : AppTheme.surface
                    }

                    Keys.onDeletePressed: row.dismiss()
                    onPressAndHold: contextMenu.popup()

                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: contextMenu.popup()
                    }

                    Menu {
                        id: contextMenu

                        MenuItem {
                            text: qsTr("Dismiss")
                            onTriggered: row.dismiss()
                        }
                    }
                }
            }
        }
    }
}
