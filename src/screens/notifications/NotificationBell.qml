import QtQuick
import QtQuick.Controls
import Halvane

// The app bar's bell: the unread count on a badge that bounces when it rises,
// and the notifications sheet on a press.
IconButton {
    id: bell

    readonly property int count: App.stores.notifications.state.unreadCount
    // The count drawn last; a new bell starts from nothing, so it bounces
    // once when there is something unread.
    property int shownLast: 0
    readonly property alias sheet: sheet

    objectName: "notificationBell"
    glyph: "notifications"
    accessibleName: count > 0 ? qsTr("Notifications, %1 unread").arg(badgeText.text) : qsTr("Notifications")
    onClicked: sheet.open()

    onCountChanged: take()
    Component.onCompleted: take()

    function take() {
        if (count > shownLast) {
            bounce.restart()
            if (!visible)
                bounce.pause()
        }
        shownLast = count
    }

    // A bounce waits while the bell is out of sight (a page over its screen),
    // so no frame is drawn for it that nobody sees; it goes on once the bell
    // shows again.
    onVisibleChanged: {
        if (!bounce.running)
            return
        if (visible)
            bounce.resume()
        else
            bounce.pause()
    }

    Rectangle {
        id: badge

        objectName: "bellBadge"
        visible: bell.count > 0
        x: bell.width / 2 + 2
        y: 6
        width: Math.max(16, badgeText.implicitWidth + 8)
        height: 16
        radius: 8
        color: AppTheme.accent

        AppText {
            id: badgeText

            objectName: "bellBadgeText"
            anchors.centerIn: parent
            text: NotificationPresets.badgeText(bell.count)
            color: AppTheme.onColour
            font.pixelSize: 10
            font.bold: true
        }
    }

    // Out to 1.3 and back along the same elastic curve.
    SequentialAnimation {
        id: bounce

        objectName: "bellBounce"

        NumberAnimation {
            target: badge
            property: "scale"
            from: 1.0
            to: 1.3
            duration: 600
            easing.type: Easing.OutElastic
        }
        NumberAnimation {
            target: badge
            property: "scale"
            from: 1.3
            to: 1.0
            duration: 600
            easing.type: Easing.InElastic
        }
    }

    NotificationsSheet {
        id: sheet
    }
}
