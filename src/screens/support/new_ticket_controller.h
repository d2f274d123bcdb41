#pragma once

// The new-ticket sheet: its two rules, and one creation at a time. A sheet
// owns its controller, so a sheet closed meanwhile hears nothing back. A
// refused creation keeps the sheet and its texts and says so.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class NewTicketController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subjectError READ subjectError NOTIFY changed)
    Q_PROPERTY(QString messageError READ messageError NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit NewTicketController(QObject *parent = nullptr);

    // False when a rule failed or a ticket is already on its way; the texts
    // are sent as typed.
    Q_INVOKABLE bool submit(const QString &subject, const QString &message);

    [[nodiscard]] QString subjectError() const { return m_subjectError; }
    [[nodiscard]] QString messageError() const { return m_messageError; }
    [[nodiscard]] bool submitting() const { return m_submitting; }
    [[nodiscard]] QString error() const { return m_error; }

signals:
    void changed();
    // The ticket exists and "Ticket created" is shown: the sheet closes.
    void created();

private:
    QCoro::Task<> create(QString subject, QString message);

    QPointer<AppContext> m_app;
    QString m_subjectError;
    QString m_messageError;
    bool m_submitting = false;
    QString m_error;
};
