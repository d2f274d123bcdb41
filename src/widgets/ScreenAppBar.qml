import QtQuick
import QtQuick.Controls
import Halvane

// The app bar of a page pushed over another: the back arrow and the title.
Rectangle {
    id: bar

    property string title
    // A grey line under the title, when set.
    property string subtitle
    // Extra controls at the right end, such as the notification bell.
    default property alias trailing: trailingRow.data
    // False for a page that is left only through its own actions.
    property bool showBack: true

    signal back

    implicitHeight: 64
    color: AppTheme.background

    IconButton {
        id: backButton

        objectName: "backButton"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        glyph: "arrow_back"
        visible: bar.showBack
        width: bar.showBack ? 44 : 4
        accessibleName: qsTr("Back")
        onClicked: bar.back()
    }

    Column {
        anchors.left: backButton.right
        anchors.leftMargin: 12
        anchors.right: trailingRow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter

        AppBarTitle {
            objectName: "appBarTitle"
            width: parent.width
            text: bar.title
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        AppText {
            objectName: "appBarSubtitle"
            visible: bar.subtitle !== ""
            text: bar.subtitle
            color: AppTheme.secondaryGrey
            font.pixelSize: 13
        }
    }

    Row {
        id: trailingRow

        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
}
