import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Halvane

// The first quick store-settings card: name, margin, currency, storefront
// and chat switches, products, the store's address and the way into the
// portal's full settings. While the store saves a change, a layer covers
// the card and takes every click.
AppCard {
    id: card

    readonly property var storeState: App.stores.storeSettings.state
    readonly property var settings: storeState.settings
    readonly property alias controller: controller
    readonly property real profitMargin: settings ? settings.profitMargin : 0

    objectName: "storeSettingsCard"
    implicitHeight: body.implicitHeight + 2 * padding

    function editStoreName() {
        const dialog = nameDialog.createObject(card, {text: card.settings.storeName})
        dialog.closed.connect(() => dialog.destroy())
        dialog.open()
        return dialog
    }
    function showCurrencyPicker() {
        const sheet = currencySheet.createObject(card, {currentCode: card.settings.currency,
                                                        currencies: controller.currencies})
        sheet.closed.connect(() => sheet.destroy())
        sheet.open()
        return sheet
    }

    StoreSettingsCardController {
        id: controller
    }
    Component.onCompleted: {
        controller.syncSlider(card.profitMargin)
        controller.start()
    }
    // A margin saved elsewhere (the setup wizard) reaches the slider too,
    // unless the user holds it or is saving a value of their own.
    onProfitMarginChanged: controller.syncSlider(card.profitMargin)

    ColumnLayout {
        id: body

        width: parent.width
        spacing: 8
        // The keyboard is held off too while a change is saved.
        enabled: !card.storeState.isSaving

        SettingRow {
            Layout.fillWidth: true
            glyph: "storefront"
            label: qsTr("Store Name")

            TapScale {
                objectName: "storeNameButton"
                width: nameRow.implicitWidth
                height: 40
                accessibleName: qsTr("Edit Store Name") + ", " + storeNameText.text
                onTapped: card.editStoreName()

                Row {
                    id: nameRow

                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    AppText {
                        id: storeNameText

                        objectName: "storeNameText"
                        width: Math.min(implicitWidth, 220)
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.settings ? card.settings.storeName : ""
                        color: AppTheme.onColour
                        font.pixelSize: 15
                        elide: Text.ElideRight
                    }
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "edit"
                        size: 16
                        color: AppTheme.secondaryGrey
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.dividerGrey }

        SettingRow {
            Layout.fillWidth: true
            glyph: "percent"
            label: qsTr("Profit Margin")

            AppText {
                objectName: "marginText"
                anchors.verticalCenter: parent.verticalCenter
                text: controller.sliderText
                color: AppTheme.accent
                font.pixelSize: 16
                font.bold: true
            }
        }
        Slider {
            id: slider

            objectName: "marginSlider"
            Layout.fillWidth: true
            from: 20
            to: 200
            stepSize: 5
            snapMode: Slider.SnapAlways
            value: controller.sliderValue
            Accessible.name: qsTr("Profit Margin")
            // The slider is "pressed" by a key as by the pointer, and a held key
            // repeats its press and release: only the key's last release sends.
            property bool repeatedRelease: false

            onMoved: controller.sliderValue = value
            onPressedChanged: {
                if (pressed)
                    controller.holdSlider()
                else if (!repeatedRelease)
                    controller.releaseSlider()
            }
            Keys.onReleased: event => {
                repeatedRelease = event.isAutoRepeat
                event.accepted = false
            }

            ToolTip {
                parent: slider.handle
                visible: slider.pressed
                text: controller.sliderText
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.dividerGrey }

        SettingRow {
            Layout.fillWidth: true
            glyph: "currency_exchange"
            label: qsTr("Currency")

            TapScale {
                objectName: "currencyButton"
                width: currencyRow.implicitWidth
                height: 40
                accessibleName: qsTr("Currency") + ", " + currencyText.text
                onTapped: card.showCurrencyPicker()

                Row {
                    id: currencyRow

                    anchors.verticalCenter: parent.verticalCenter
                    AppText {
                        id: currencyText

                        objectName: "currencyText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.settings ? card.settings.currency : ""
                        color: AppTheme.onColour
                        font.pixelSize: 15
                    }
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "arrow_drop_down"
                        color: AppTheme.secondaryGrey
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.dividerGrey }

        SettingRow {
            Layout.fillWidth: true
            glyph: "storefront"
            label: qsTr("Store Status")

            Switch {
                objectName: "storefrontSwitch"
                checked: card.settings ? card.settings.storefrontActive : false
                enabled: card.settings ? controller.storefrontSwitchEnabled(card.settings.stripeConnected,
                                                                            card.settings.storefrontActive) : false
                Accessible.name: qsTr("Store Status")
                onToggled: controller.toggleStorefront(checked)
            }
        }
        AppText {
            objectName: "storefrontRequirement"
            Layout.fillWidth: true
            visible: card.settings ? !controller.storefrontSwitchEnabled(card.settings.stripeConnected,
                                                                        card.settings.storefrontActive) : false
            text: qsTr("Requires Stripe connected & balance \u2265 $20")
            color: AppTheme.amber
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.dividerGrey }

        SettingRow {
            Layout.fillWidth: true
            glyph: "chat"
            label: qsTr("Support Chat")

            Switch {
                objectName: "supportChatSwitch"
                checked: card.settings ? card.settings.supportChat : false
                Accessible.name: qsTr("Support Chat")
                onToggled: controller.toggleSupportChat(checked)
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.dividerGrey }

        AppText {
            text: qsTr("Products")
            color: AppTheme.onColour
            font.pixelSize: 15
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        BusyIndicator {
            objectName: "productsSpinner"
            Layout.leftMargin: 16
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            visible: controller.loadingProducts
            running: visible
        }
        AppText {
            objectName: "noProducts"
            Layout.leftMargin: 16
            visible: !controller.loadingProducts && controller.products.count === 0
            text: qsTr("No products available")
            color: AppTheme.secondaryGrey
            font.pixelSize: 14
        }
        // A toggle changes its row in place: the switch keeps the keyboard.
        Repeater {
            model: controller.products

            RowLayout {
                id: productRow

                required property var record
                required property int index

                Layout.fillWidth: true
                Layout.leftMargin: 16

                AppText {
                    Layout.fillWidth: true
                    text: productRow.record.name
                    color: AppTheme.onColour
                    font.pixelSize: 14
                    elide: Text.ElideRight
                }
                Switch {
                    objectName: "productSwitch_" + productRow.record.key
                    checked: productRow.record.active
                    Accessible.name: productRow.record.name
                    onToggled: controller.toggleProduct(productRow.index, checked)
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.dividerGrey }

        SettingRow {
            Layout.fillWidth: true
            glyph: "link"
            label: qsTr("Store URL")

            StoreUrlLink {
                anchors.verticalCenter: parent.verticalCenter
                address: card.settings && card.settings.hasStoreUrl ? card.settings.storeUrl : ""
                emptyText: qsTr("Not configured")
                textName: "storeUrlText"
                copyName: "copyStoreUrlButton"
                onOpenRequested: controller.openStoreUrl()
                onCopyRequested: controller.copyStoreUrl()
            }
        }

        OutlinedButton {
            objectName: "previewStoreButton"
            Layout.fillWidth: true
            Layout.maximumWidth: 400
            Layout.preferredHeight: 48
            Layout.alignment: Qt.AlignHCenter
            visible: card.settings ? card.settings.hasStoreUrl : false
            text: qsTr("Preview Store")
            glyph: "open_in_new"
            onClicked: controller.openStoreUrl()
        }
        PrimaryButton {
            objectName: "fullSettingsButton"
            Layout.fillWidth: true
            Layout.maximumWidth: 400
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Full Store Settings")
            busy: controller.openingPanel
            enabled: !controller.openingPanel
            onClicked: controller.openAutoLogin()
        }
        AppText {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Colors, Logo, Domain, Emails & more")
            color: AppTheme.secondaryGrey
            font.pixelSize: 12
        }
    }

    // While the store saves a change, nothing on the card can be used.
    Rectangle {
        objectName: "savingOverlay"
        parent: card
        anchors.fill: parent
        radius: card.radius
        visible: card.storeState.isSaving
        color: Qt.rgba(0, 0, 0, 100 / 255)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = false
        }
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }

    Component {
        id: nameDialog

        StoreNameDialog {}
    }
    Component {
        id: currencySheet

        CurrencySheet {
            onPicked: index => controller.pickCurrency(index)
        }
    }
}
