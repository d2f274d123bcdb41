import QtQuick
import Halvane

// A card of the theme: the surface colour, 16 px corners, no shadow and no
// outer margin; its content sits inside with the padding the caller sets.
Rectangle {
    id: card

    default property alias content: inner.data
    property real padding: 16

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding
    color: AppTheme.surface
    radius: AppTheme.cardRadius

    Item {
        id: inner

        anchors.fill: parent
        anchors.margins: card.padding
    }
}
