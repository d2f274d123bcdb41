import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// "Storefront Colors": the eight presets; a tap marks its swatch at once and
// sends its colours.
CardShell {
    id: card

    readonly property alias controller: controller

    objectName: "designSettingsCard"
    title: qsTr("Storefront Colors")
    glyph: "palette"
    spacing: 16

    DesignSettingsCardController {
        id: controller
    }

    trailing: BusyIndicator {
        objectName: "colorsSpinner"
        implicitWidth: 24
        implicitHeight: 24
        visible: controller.saving
        running: visible
    }

    Flow {
        Layout.fillWidth: true
        spacing: 12

        Repeater {
            model: controller.presets

            ColourSwatch {
                required property var modelData
                required property int index

                objectName: "preset_" + modelData.name
                name: modelData.name
                colour: modelData.colour
                selected: modelData.primary === controller.selectedPrimary
                onTapped: controller.tapPreset(index)
            }
        }
    }
}
