#pragma once

// Copying a value to the system clipboard and saying so in the message bar:
// the one way every screen copies, from C++ or (as the singleton Clipboard)
// from QML.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppContext;

class ClipboardCopy : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Clipboard)
    QML_SINGLETON

public:
    using QObject::QObject;

    // Puts the text on the clipboard and shows the confirmation as a neutral
    // message. An empty text, or no program to confirm in, copies nothing.
    static bool copy(AppContext *app, const QString &text, const QString &confirmation);
    // The same in the running program's context.
    Q_INVOKABLE bool copy(const QString &text, const QString &confirmation) const;

    // The value on one line: each line break or tab in it becomes a space,
    // so that a copied row pastes as one line.
    Q_INVOKABLE [[nodiscard]] static QString oneLine(const QString &value);
};
