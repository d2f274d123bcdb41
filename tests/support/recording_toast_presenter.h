#pragma once

// Stands in for the desktop's toast facility: records every toast in order
// and lets a test click one.

#include "toast_presenter.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ShownToast
{
    QString title;
    QString body;
    QString typeCode;
};

class RecordingToastPresenter final : public ToastPresenter
{
public:
    bool initialize(const QString &applicationName) override
    {
        initializedAs.append(applicationName);
        return true;
    }

    void show(const QString &title, const QString &body, const QString &typeCode) override
    {
        toasts.append({title, body, typeCode});
    }

    // What a click on the toast at this index does.
    void click(qsizetype index) const { reportClick(toasts.at(index).typeCode); }

    [[nodiscard]] QStringList titles() const
    {
        QStringList all;
        for (const ShownToast &toast : toasts)
            all.append(toast.title);
        return all;
    }

    QStringList initializedAs;
    QList<ShownToast> toasts;
};
