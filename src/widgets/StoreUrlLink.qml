import QtQuick
import Halvane

// A store's address as a link: a click opens it in the browser, a long press
// or a right click copies it, and so does the copy button beside it. Without
// an address it shows `emptyText` (if any) and offers nothing.
Row {
    id: link

    property string address
    property string emptyText
    // The object names of the address and of its copy button.
    property string textName
    property string copyName
    readonly property bool configured: address !== ""

    signal openRequested
    signal copyRequested

    spacing: 4

    AppText {
        objectName: link.textName
        anchors.verticalCenter: parent.verticalCenter
        text: link.configured ? link.address : link.emptyText
        color: link.configured ? AppTheme.accent : AppTheme.secondaryGrey
        font.pixelSize: 14
        font.underline: link.configured
        Accessible.role: link.configured ? Accessible.Link : Accessible.StaticText

        TapHandler {
            enabled: link.configured
            onTapped: link.openRequested()
            onLongPressed: link.copyRequested()
        }
        TapHandler {
            enabled: link.configured
            acceptedButtons: Qt.RightButton
            onTapped: link.copyRequested()
        }
    }
    IconButton {
        objectName: link.copyName
        visible: link.configured
        glyph: "content_copy"
        iconColor: AppTheme.secondaryGrey
        accessibleName: qsTr("Copy store URL")
        onClicked: link.copyRequested()
    }
}
