import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// "Storefront Colors": the eight presets; a tap marks its swatch at once and
// sends its colours.
AppCard {
    id: card

    readonly property alias controller: controller

    objectName: "designSettingsCard"
    implicitHeight: body.implicitHeight + 2 * padding

    DesignSettingsCardController {
        id: controller
    }

    ColumnLayout {
        id: body

        width: parent.width
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AppIcon {
                glyph: "palette"
                color: AppTheme.accent
            }
            AppText {
                Layout.fillWidth: true
                text: qsTr("Storefront Colors")
                color: AppTheme.onColour
                font.pixelSize: 16
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            BusyIndicator {
                objectName: "colorsSpinner"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                visible: controller.saving
                running: visible
            }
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
}
