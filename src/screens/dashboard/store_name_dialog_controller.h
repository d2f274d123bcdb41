#pragma once

// The rename dialog's save: a blank name does nothing; otherwise the store
// saves it and the dialog closes once it has answered, also after a failure
// (the store keeps the old name and records the error).

#include "card_action.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class StoreNameDialogController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    explicit StoreNameDialogController(QObject *parent = nullptr);

    [[nodiscard]] bool saving() const { return m_save.busy(); }
    // False when nothing was sent (a blank name, or a save already running).
    Q_INVOKABLE bool save(const QString &text);

signals:
    void savingChanged();
    // The rename has ended: close the dialog.
    void saved();

private:
    QCoro::Task<> runSave(QString name);

    QPointer<AppContext> m_app;
    // The store records a failure in its own state: nothing to report here.
    CardAction m_save{this, CardAction::Report::None};
};
