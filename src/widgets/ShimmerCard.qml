import QtQuick
import Halvane

// A still placeholder block of the given height, spanning the width, with a
// gap of 12 below it.
Item {
    id: card

    property real blockHeight: 80

    implicitHeight: blockHeight + 12
    Accessible.ignored: true

    Rectangle {
        width: card.width
        height: card.blockHeight
        radius: AppTheme.cardRadius
        color: AppTheme.surface
    }
}
