#pragma once

// Stands in for the save dialog: answers every ask with `path` (empty for a
// cancelled dialog) and records the file names it was offered.

#include "save_location_picker.h"

#include <QStringList>

class FixedSaveLocation final : public SaveLocationPicker
{
public:
    explicit FixedSaveLocation(QString answer = {})
        : path(std::move(answer))
    {
    }

    void chooseSaveLocation(const QString &suggestedName, Done done) override
    {
        offered.append(suggestedName);
        done(path);
    }

    QString path;
    QStringList offered;
};
