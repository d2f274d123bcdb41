import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halvane

// "Domain & URL": the store's address, the subdomain and custom-domain saves,
// and the CNAME record a new custom domain needs.
CardShell {
    id: card

    readonly property var settings: App.stores.storeSettings.state.settings
    readonly property alias controller: controller

    objectName: "domainSettingsCard"
    implicitHeight: settings ? bodyHeight + 2 * padding : 0
    title: qsTr("Domain & URL")
    glyph: "language"
    spacing: 10
    visible: settings !== undefined && settings !== null

    // The fields are filled once, from the first record the card sees.
    onSettingsChanged: controller.initFromSettings(settings)
    Component.onCompleted: controller.initFromSettings(settings)

    DomainSettingsCardController {
        id: controller
    }

    component SaveButton: PrimaryButton {
        implicitHeight: 52
        leftPadding: 16
        rightPadding: 16
        text: qsTr("Save")
    }

    AppText {
        visible: card.settings ? card.settings.hasStoreUrl : false
        text: qsTr("Store URL")
        color: AppTheme.secondaryGrey
        font.pixelSize: 13
    }
    StoreUrlLink {
        visible: configured
        address: card.settings && card.settings.hasStoreUrl ? card.settings.storeUrl : ""
        textName: "domainStoreUrl"
        copyName: "copyDomainUrlButton"
        onOpenRequested: controller.openStoreUrl(card.settings.fullStoreUrl)
        onCopyRequested: controller.copyStoreUrl(card.settings.fullStoreUrl)
    }

    AppText {
        text: qsTr("Subdomain")
        color: AppTheme.secondaryGrey
        font.pixelSize: 13
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        AppTextField {
            id: subdomainField

            objectName: "subdomainField"
            Layout.fillWidth: true
            hint: qsTr("mystore")
            text: controller.subdomainField
            onTextChanged: controller.subdomainField = text
            onAccepted: controller.saveSubdomain()
        }
        SaveButton {
            objectName: "saveSubdomainButton"
            Layout.alignment: Qt.AlignTop
            busy: controller.savingSubdomain
            enabled: !controller.savingSubdomain
            Accessible.name: qsTr("Save subdomain")
            onClicked: controller.saveSubdomain()
        }
    }
    AppText {
        objectName: "subdomainPreview"
        text: controller.subdomainPreview
        color: AppTheme.secondaryGrey
        font.pixelSize: 12
    }

    AppText {
        text: qsTr("Custom Domain")
        color: AppTheme.secondaryGrey
        font.pixelSize: 13
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        AppTextField {
            objectName: "customDomainField"
            Layout.fillWidth: true
            hint: qsTr("shop.example.com")
            text: controller.customDomainField
            onTextChanged: controller.customDomainField = text
            onAccepted: controller.saveCustomDomain()
        }
        SaveButton {
            objectName: "saveCustomDomainButton"
            Layout.alignment: Qt.AlignTop
            busy: controller.savingCustomDomain
            enabled: !controller.savingCustomDomain
            Accessible.name: qsTr("Save custom domain")
            onClicked: controller.saveCustomDomain()
        }
    }

    Rectangle {
        objectName: "dnsBox"
        Layout.fillWidth: true
        visible: controller.dnsTarget !== ""
        implicitHeight: dns.implicitHeight + 24
        radius: 8
        color: Qt.rgba(AppTheme.infoBlue.r, AppTheme.infoBlue.g, AppTheme.infoBlue.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(AppTheme.infoBlue.r, AppTheme.infoBlue.g, AppTheme.infoBlue.b, 0.4)

        Column {
            id: dns

            x: 12
            y: 12
            width: parent.width - 24
            spacing: 4

            AppText {
                text: qsTr("DNS Setup Required")
                color: AppTheme.infoBlue
                font.pixelSize: 14
                font.bold: true
            }
            AppText {
                text: qsTr("Add this CNAME record:")
                color: AppTheme.onColour
                font.pixelSize: 13
            }
            AppText {
                text: qsTr("Type: CNAME")
                color: AppTheme.onColour
                font.pixelSize: 13
            }
            AppText {
                objectName: "dnsHost"
                text: qsTr("Host: ") + controller.dnsHost
                color: AppTheme.onColour
                font.pixelSize: 13
            }
            TapScale {
                objectName: "dnsTargetLine"
                width: targetRow.implicitWidth
                height: targetRow.implicitHeight
                accessibleName: qsTr("Copy CNAME target") + ", " + controller.dnsTarget
                onTapped: controller.copyDnsTarget()

                Row {
                    id: targetRow

                    spacing: 6

                    AppText {
                        text: qsTr("Target: ")
                        color: AppTheme.onColour
                        font.pixelSize: 13
                    }
                    AppText {
                        objectName: "dnsTarget"
                        text: controller.dnsTarget
                        color: AppTheme.accent
                        font.pixelSize: 13
                    }
                    AppIcon {
                        glyph: "content_copy"
                        size: 14
                        color: AppTheme.accent
                    }
                }
            }
        }
    }
}
