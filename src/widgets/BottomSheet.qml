import QtQuick
import QtQuick.Controls
import Halvane

// A modal sheet over the bottom of the window with a grab handle: it opens at
// openFraction of the window's height and is dragged between minFraction and
// maxFraction. Escape or a click outside closes it. It stands on the page's
// bottom bar (the home screen's tabs) and leaves it in view, undimmed: a
// click there closes the sheet.
Popup {
    id: sheet

    property real openFraction: 0.5
    property real minFraction: 0.3
    property real maxFraction: 0.7
    property real fraction: openFraction
    default property alias content: body.data
    readonly property real windowHeight: parent ? parent.height : 0

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: 0
    width: parent ? parent.width : 0
    height: Math.min(windowHeight * fraction, windowHeight - App.navigationInset)
    y: windowHeight - App.navigationInset - height
    padding: 0
    onAboutToShow: fraction = openFraction

    Overlay.modal: Item {
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: App.navigationInset
            color: Qt.rgba(0, 0, 0, 0.5)
        }
    }

    enter: Transition {}
    exit: Transition {}

    background: Rectangle {
        color: AppTheme.surface
        radius: 16

        // Square lower corners: only the top is rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Item {
        Item {
            id: grip

            objectName: "sheetHandle"
            width: parent.width
            height: 24

            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 4
                radius: 2
                color: AppTheme.mutedGrey
            }

            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                property real startFraction: sheet.fraction
                onActiveChanged: if (active) startFraction = sheet.fraction
                onTranslationChanged: {
                    if (!active || sheet.windowHeight <= 0)
                        return
                    const wanted = startFraction - translation.y / sheet.windowHeight
                    sheet.fraction = Math.max(sheet.minFraction, Math.min(sheet.maxFraction, wanted))
                }
            }
        }

        Item {
            id: body

            anchors.top: grip.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
}
