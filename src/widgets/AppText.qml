import QtQuick

// Every text of the program. Plain text, always: names, subjects and
// messages come from outside, and the default format would render their
// markup (an <img> would fetch its address). Screen readers read it by its
// visible words, which Qt leaves out for a bare Text.
Text {
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
