import QtQuick
import QtQuick.Controls
import Halvane

// The dashboard's still placeholder: plain blocks where the greeting, the
// wallet card, the figure row and the activity tiles will appear.
Flickable {
    id: shimmer

    objectName: "dashboardShimmer"
    contentHeight: blocks.height + 32
    clip: true

    Column {
        id: blocks

        x: 16
        y: 16
        width: shimmer.width - 32
        spacing: 12

        Rectangle { width: 180; height: 28; radius: 6; color: AppTheme.surface }
        Rectangle { width: 120; height: 16; radius: 6; color: AppTheme.surface }
        Rectangle { width: parent.width; height: 100; radius: AppTheme.cardRadius; color: AppTheme.surface }
        Row {
            width: parent.width
            spacing: 8

            Repeater {
                model: 4

                Rectangle {
                    width: (blocks.width - 24) / 4
                    height: 80
                    radius: AppTheme.cardRadius
                    color: AppTheme.surface
                }
            }
        }
        Column {
            width: parent.width
            spacing: 8

            Repeater {
                model: 5

                Rectangle {
                    width: blocks.width
                    height: 64
                    radius: AppTheme.cardRadius
                    color: AppTheme.surface
                }
            }
        }
    }
}
