import QtQuick

// Runs tapped() when its content is pressed and released, or activated with
// the keyboard; it adds no press effect of its own.
FocusScope {
    id: wrapper

    default property alias content: holder.data
    property string accessibleName

    signal tapped

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: wrapper.tapped()

    Keys.onReturnPressed: wrapper.tapped()
    Keys.onEnterPressed: wrapper.tapped()
    Keys.onSpacePressed: wrapper.tapped()

    Item {
        id: holder

        width: wrapper.width
        height: wrapper.height
    }

    TapHandler {
        onTapped: wrapper.tapped()
    }
}
