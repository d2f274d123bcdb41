import QtQuick
import Halvane

// As many placeholder cards as the list that is loading will have rows.
Column {
    id: list

    property int itemCount: 0
    property real itemHeight: 80

    Accessible.role: Accessible.Indicator
    Accessible.name: qsTr("Loading")

    Repeater {
        model: Math.max(0, list.itemCount)

        ShimmerCard {
            width: list.width
            blockHeight: list.itemHeight
        }
    }
}
