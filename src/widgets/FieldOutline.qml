import QtQuick
import Halvane

// The outline of an input field: 12 px corners on the background colour,
// slate, the accent (2 px) while focused, red with an error.
Rectangle {
    property bool focused
    property bool failed

    radius: AppTheme.inputRadius
    color: AppTheme.background
    border.width: focused && !failed ? 2 : 1
    border.color: failed ? AppTheme.errorRed : focused ? AppTheme.accent : AppTheme.inputBorderSlate
}
