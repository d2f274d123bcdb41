import QtQuick
import Halvane

// A client's letter on an accent-tinted square: the first character of the
// name upper-cased, "?" for an empty name.
Rectangle {
    id: avatar

    property string name
    property real size: 44

    width: size
    height: size
    radius: size / 4
    color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 25 / 255)
    Accessible.ignored: true

    AppText {
        objectName: "avatarLetter"
        anchors.centerIn: parent
        text: Format.initial(avatar.name)
        color: AppTheme.accent
        font.pixelSize: avatar.size * 0.4
        font.bold: true
    }
}
