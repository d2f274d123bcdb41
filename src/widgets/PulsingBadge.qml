import QtQuick

// Breathes the opacity of its target between 0.7 and 1.0, 1.5 s each way, for
// as long as it exists.
SequentialAnimation {
    id: pulse

    required property Item target

    loops: Animation.Infinite
    running: true

    NumberAnimation {
        target: pulse.target
        property: "opacity"
        from: 0.7
        to: 1.0
        duration: 1500
        easing.type: Easing.InOutQuad
    }
    NumberAnimation {
        target: pulse.target
        property: "opacity"
        from: 1.0
        to: 0.7
        duration: 1500
        easing.type: Easing.InOutQuad
    }
}
