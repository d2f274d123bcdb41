import QtQuick
import Halvane

// Runs tapped() when its content is pressed and released, or activated with
// the keyboard; it adds no press effect of its own.
FocusScope {
    id: wrapper

    default property alias content: holder.data
    property string accessibleName
    // The item this one stands for is open beside its list.
    property bool selected: false
    // A card's face: tinted with the accent while selected.
    readonly property color surfaceColour: selected ? Qt.tint(AppTheme.surface, Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.25))
                                                    : AppTheme.surface

    signal tapped

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.selected: selected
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
