#pragma once

// The platform's save dialog as a save-location picker: a request goes to
// the root component, whose FileDialog answers (it asks before replacing an
// existing file). It offers the user's documents folder, then the folder of
// the last file saved in this run.

#include "save_location_picker.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class SaveDialog : public QObject, public SaveLocationPicker
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application context owns the save dialog")

public:
    explicit SaveDialog(QObject *parent = nullptr);

    void chooseSaveLocation(const QString &suggestedName, Done done) override;

    // The dialog's answer: the chosen file, or an empty address when cancelled.
    Q_INVOKABLE void finish(const QUrl &file);

signals:
    // Open the dialog in folder, offering file (folder and name).
    void requested(const QUrl &folder, const QUrl &file);

private:
    QString m_folder;
    Done m_pending;
};
