import QtQuick
import Halvane

// The top of the sign-in and registration forms: the logo, 180 px wide, and
// a grey line under it.
Column {
    property string subtitle

    spacing: 16

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 180
        height: 180
        source: "qrc:/qt/qml/Halvane/assets/logo.png"
        // No sourceSize: the asset (or its @2x twin on a screen at a scale of
        // 2) is read at its own size, without scaling, and the splash and the
        // sign-in forms share the one decoded copy.
        fillMode: Image.PreserveAspectFit
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("Halvane")
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: parent.subtitle
        color: AppTheme.secondaryGrey
        font.pixelSize: 16
    }
}
