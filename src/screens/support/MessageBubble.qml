import QtQuick
import Halvane

// One message of a ticket's conversation: the user's own at the right on the
// accent, the staff's at the left on the surface colour; the corner on the
// sender's side at the bottom is the sharp one.
Item {
    id: bubble

    property string text
    property var date
    property bool isOwn: false
    // At most this wide; the conversation passes 75% of the window.
    property real maxBubbleWidth: width * 0.75

    readonly property color fill: isOwn ? AppTheme.accent : AppTheme.surface

    implicitHeight: box.height

    Accessible.role: Accessible.StaticText
    Accessible.name: (isOwn ? qsTr("You") : qsTr("Support")) + ": " + text + ", " + dateLabel.text

    Rectangle {
        id: box

        readonly property real padding: 12

        anchors.right: bubble.isOwn ? parent.right : undefined
        anchors.left: bubble.isOwn ? undefined : parent.left
        width: Math.min(bubble.maxBubbleWidth,
                        Math.max(body.implicitWidth, dateLabel.implicitWidth) + 2 * padding)
        height: body.height + dateLabel.height + 4 + 2 * padding
        radius: 16
        color: bubble.fill

        // The sharp corner: a square patch over the rounded one.
        Rectangle {
            width: parent.radius
            height: parent.radius
            color: bubble.fill
            anchors.bottom: parent.bottom
            anchors.right: bubble.isOwn ? parent.right : undefined
            anchors.left: bubble.isOwn ? undefined : parent.left
            radius: 4
        }
        Rectangle {
            // Fills the square patch except its own rounded outer corner.
            width: parent.radius - 4
            height: parent.radius
            color: bubble.fill
            anchors.bottom: parent.bottom
            anchors.right: bubble.isOwn ? parent.right : undefined
            anchors.left: bubble.isOwn ? undefined : parent.left
            anchors.rightMargin: bubble.isOwn ? 4 : 0
            anchors.leftMargin: bubble.isOwn ? 0 : 4
        }
        Rectangle {
            width: parent.radius
            height: parent.radius - 4
            color: bubble.fill
            anchors.top: parent.top
            anchors.topMargin: parent.height - parent.radius
            anchors.right: bubble.isOwn ? parent.right : undefined
            anchors.left: bubble.isOwn ? undefined : parent.left
        }

        AppText {
            id: body

            objectName: "bubbleText"
            x: box.padding
            y: box.padding
            width: box.width - 2 * box.padding
            text: bubble.text
            wrapMode: Text.Wrap
            color: AppTheme.onColour
            font.pixelSize: 15
        }
        AppText {
            id: dateLabel

            objectName: "bubbleDate"
            x: box.padding
            anchors.top: body.bottom
            anchors.topMargin: 4
            text: bubble.date ? Format.dayAndTime(bubble.date) : ""
            color: bubble.isOwn ? Qt.rgba(1, 1, 1, 180 / 255) : AppTheme.mutedGrey
            font.pixelSize: 11
        }
    }
}
