import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Halvane

// The first configuration of the store in five steps. It asks to close
// through finished() with "wallet" (fund the wallet now) or an empty result;
// its opener takes it off the stack. However it leaves the stack (Escape,
// Alt+Left and the mouse's back button included), closed() tells the result,
// which is empty unless one of its own buttons said otherwise: a "Skip".
FocusScope {
    id: wizard

    property var setupStatus: ({})
    readonly property alias controller: controller
    property string result

    signal finished(string result)
    signal closed(string result)

    objectName: "setupWizardScreen"
    focus: true

    SetupWizardController {
        id: controller

        setupStatus: wizard.setupStatus
        onFinished: result => {
            wizard.result = result
            wizard.finished(result)
        }
    }
    Component.onCompleted: controller.start()
    StackView.onRemoved: wizard.closed(wizard.result)
    Keys.onEscapePressed: controller.skip()

    readonly property var stepLabels: [qsTr("Brand"), qsTr("Design"), qsTr("Products"), qsTr("Pricing"), qsTr("Launch")]

    component StepTitle: Column {
        property string title
        property string subtitle

        width: parent ? parent.width : 0
        spacing: 6

        AppText {
            width: parent.width
            text: parent.title
            color: AppTheme.onColour
            font.pixelSize: 24
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AppText {
            width: parent.width
            text: parent.subtitle
            color: AppTheme.secondaryGrey
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    component BackContinue: RowLayout {
        signal backClicked
        signal continueClicked

        width: parent ? parent.width : 0
        spacing: 12

        OutlinedButton {
            objectName: "wizardBackButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 52
            text: qsTr("Back")
            onClicked: parent.backClicked()
        }
        PrimaryButton {
            objectName: "wizardContinueButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: qsTr("Continue")
            onClicked: parent.continueClicked()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenAppBar {
            Layout.fillWidth: true
            title: qsTr("Setup Your Store")
            showBack: false

            AppTextButton {
                objectName: "skipButton"
                text: qsTr("Skip")
                textColor: AppTheme.secondaryGrey
                onClicked: controller.skip()
            }
        }

        // The step indicator, for display only.
        Row {
            objectName: "stepIndicator"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.bottomMargin: 12
            spacing: 24

            Repeater {
                model: 5

                Column {
                    id: step

                    required property int index
                    readonly property bool done: index < controller.currentStep
                    readonly property bool current: index === controller.currentStep

                    objectName: "stepCircle_" + index
                    spacing: 6
                    // The current step and the finished ones say so, not only by colour and tick.
                    Accessible.role: Accessible.ListItem
                    Accessible.name: qsTr("Step %1, %2").arg(index + 1).arg(wizard.stepLabels[index])
                    Accessible.selected: current
                    Accessible.checkable: true
                    Accessible.checked: done

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 32
                        height: 32
                        radius: 16
                        color: step.done ? AppTheme.successGreen : step.current ? AppTheme.accent : AppTheme.surface
                        border.width: step.done || step.current ? 0 : 1
                        border.color: AppTheme.dividerGrey

                        AppIcon {
                            anchors.centerIn: parent
                            visible: step.done
                            glyph: "check"
                            size: 18
                            color: "white"
                        }
                        AppText {
                            anchors.centerIn: parent
                            visible: !step.done
                            text: step.index + 1
                            color: step.current ? "white" : AppTheme.mutedGrey
                            font.pixelSize: 14
                            font.bold: true
                        }
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: wizard.stepLabels[step.index]
                        color: step.current ? "white" : AppTheme.mutedGrey
                        font.pixelSize: 12
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: AppTheme.dividerGrey
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "wizardSaving"
                anchors.centerIn: parent
                visible: controller.saving
                running: visible
            }

            Flickable {
                id: scroller

                anchors.fill: parent
                visible: !controller.saving
                contentHeight: stepLoader.height + 48
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Loader {
                    id: stepLoader

                    y: 24
                    x: (scroller.width - width) / 2
                    width: Math.min(500, scroller.width - 32)
                    focus: true
                    sourceComponent: [brandStep, designStep, productsStep, pricingStep, launchStep][controller.currentStep]
                }
            }
        }
    }

    Component {
        id: brandStep

        Column {
            objectName: "brandStep"
            spacing: 16

            StepTitle {
                title: qsTr("Name Your Store")
                subtitle: qsTr("This is how your clients will see your brand.")
            }
            AppText {
                text: qsTr("Store Name")
                color: AppTheme.onColour
                font.pixelSize: 14
            }
            AppTextField {
                id: nameField

                objectName: "wizardNameField"
                width: parent.width
                hint: qsTr("e.g. TechHub Solutions")
                text: controller.storeName
                onTextChanged: controller.storeName = text
                onAccepted: controller.saveBrand(nameField.text, subdomainField.text)
                Component.onCompleted: nameField.input.forceActiveFocus()
            }
            AppText {
                text: qsTr("Subdomain")
                color: AppTheme.onColour
                font.pixelSize: 14
            }
            RowLayout {
                width: parent.width
                spacing: 8

                AppTextField {
                    id: subdomainField

                    objectName: "wizardSubdomainField"
                    Layout.fillWidth: true
                    hint: qsTr("mystore")
                    text: controller.subdomain
                    onTextChanged: controller.subdomain = text
                    onAccepted: controller.saveBrand(nameField.text, subdomainField.text)
                }
                AppText {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 16
                    text: App.storefrontSuffix
                    color: AppTheme.secondaryGrey
                    font.pixelSize: 14
                }
            }
            PrimaryButton {
                objectName: "wizardContinueButton"
                width: parent.width
                text: qsTr("Continue")
                onClicked: controller.saveBrand(nameField.text, subdomainField.text)
            }
        }
    }

    Component {
        id: designStep

        Column {
            objectName: "designStep"
            spacing: 24

            StepTitle {
                title: qsTr("Choose Your Colors")
                subtitle: qsTr("Pick a color scheme for your storefront.")
            }
            Flow {
                width: parent.width
                spacing: 16

                Repeater {
                    model: controller.presets

                    ColourSwatch {
                        required property var modelData
                        required property int index

                        objectName: "wizardPreset_" + modelData.name
                        size: 64
                        name: modelData.name
                        colour: modelData.colour
                        selected: modelData.primary === controller.selectedPrimary
                        onTapped: controller.selectPreset(index)
                    }
                }
            }
            BackContinue {
                onBackClicked: controller.back()
                onContinueClicked: controller.saveColors()
            }
        }
    }

    Component {
        id: productsStep

        Column {
            objectName: "productsStep"
            spacing: 12

            StepTitle {
                title: qsTr("Select Products")
                subtitle: qsTr("Choose which services to offer on your storefront.")
            }
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: controller.loadingProducts
                running: visible
            }
            RowLayout {
                width: parent.width
                visible: !controller.loadingProducts && controller.products.count > 0

                AppText {
                    Layout.fillWidth: true
                    text: qsTr("Select All")
                    color: AppTheme.onColour
                    font.pixelSize: 15
                    font.bold: true
                }
                Switch {
                    objectName: "selectAllSwitch"
                    checked: controller.allProductsActive
                    Accessible.name: qsTr("Select All")
                    onToggled: controller.toggleAllProducts(checked)
                }
            }
            // A toggle changes its row in place: the switch keeps the keyboard.
            Repeater {
                model: controller.products

                RowLayout {
                    id: productRow

                    required property var record
                    required property int index

                    width: parent.width

                    AppText {
                        Layout.fillWidth: true
                        text: productRow.record.name
                        color: AppTheme.onColour
                        font.pixelSize: 14
                        elide: Text.ElideRight
                    }
                    Switch {
                        objectName: "wizardProduct_" + productRow.record.key
                        checked: productRow.record.active
                        Accessible.name: productRow.record.name
                        onToggled: controller.toggleProduct(productRow.index, checked)
                    }
                }
            }
            BackContinue {
                onBackClicked: controller.back()
                onContinueClicked: controller.nextFromProducts()
            }
        }
    }

    Component {
        id: pricingStep

        Column {
            objectName: "pricingStep"
            spacing: 20

            StepTitle {
                title: qsTr("Set Your Pricing")
                subtitle: qsTr("Choose your profit margin on every service sold.")
            }
            AppText {
                objectName: "wizardMarginText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: controller.marginText
                color: AppTheme.accent
                font.pixelSize: 56
                font.bold: true
            }
            Slider {
                id: marginSlider

                objectName: "wizardMarginSlider"
                width: parent.width
                from: 20
                to: 200
                stepSize: 5
                snapMode: Slider.SnapAlways
                value: controller.margin
                Accessible.name: qsTr("Profit Margin")
                onMoved: controller.margin = value

                ToolTip {
                    parent: marginSlider.handle
                    visible: marginSlider.pressed
                    text: controller.marginText
                }
            }
            RowLayout {
                width: parent.width

                Column {
                    Layout.fillWidth: true

                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Your cost")
                        color: AppTheme.secondaryGrey
                        font.pixelSize: 13
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: controller.costText
                        color: AppTheme.onColour
                        font.pixelSize: 20
                        font.bold: true
                    }
                }
                AppIcon {
                    glyph: "chevron_right"
                    color: AppTheme.secondaryGrey
                }
                Column {
                    Layout.fillWidth: true

                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Client pays")
                        color: AppTheme.secondaryGrey
                        font.pixelSize: 13
                    }
                    AppText {
                        objectName: "clientPrice"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: controller.clientPriceText
                        color: AppTheme.successGreen
                        font.pixelSize: 20
                        font.bold: true
                    }
                }
            }
            BackContinue {
                onBackClicked: controller.back()
                onContinueClicked: controller.saveMargin()
            }
        }
    }

    Component {
        id: launchStep

        Column {
            objectName: "launchStep"
            spacing: 16

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96
                height: 96
                radius: 48
                color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.15)

                AppIcon {
                    anchors.centerIn: parent
                    glyph: "rocket_launch"
                    size: 48
                    color: AppTheme.accent
                }
            }
            StepTitle {
                title: qsTr("You're Almost Ready!")
                subtitle: qsTr("Add funds to your wallet to activate your storefront and start selling to clients.")
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("First top-up gets a $10 bonus!")
                color: AppTheme.successGreen
                font.pixelSize: 15
                font.bold: true
            }
            PrimaryButton {
                objectName: "addFundsButton"
                width: parent.width
                text: qsTr("Add Funds & Activate Store")
                icon.source: "qrc:/qt/qml/Halvane/assets/icons/wallet.svg"
                onClicked: controller.finishSetup(true)
            }
            AppTextButton {
                objectName: "skipForNowButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Skip for now")
                onClicked: controller.finishSetup(false)
            }
            AppTextButton {
                objectName: "launchBackButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Back")
                textColor: AppTheme.secondaryGrey
                onClicked: controller.back()
            }
        }
    }
}
