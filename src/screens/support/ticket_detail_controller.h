#pragma once

// One ticket's conversation screen: loads the messages once, shows them as
// list rows, sends replies and closes the ticket. The screen owns it, so an
// answer that arrives after the screen was left changes nothing on screen.
// The messages store is shared by every ticket screen: this one shows it only
// once its own load has been asked for and only while it holds this ticket.

#include "detail_opening.h"
#include "record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class TicketDetailController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 ticketId READ ticketId WRITE setTicketId NOTIFY ticketIdChanged)
    // True once this screen's load has been asked for.
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    // This ticket's messages, empty while the store holds another ticket.
    Q_PROPERTY(RecordListModel *messages READ messages CONSTANT)

public:
    explicit TicketDetailController(QObject *parent = nullptr);

    [[nodiscard]] qint64 ticketId() const { return m_ticketId; }
    void setTicketId(qint64 id);
    [[nodiscard]] bool started() const { return m_opening.started(); }
    [[nodiscard]] RecordListModel *messages() { return &m_messages; }

    // Queues the one load of the conversation, right after the screen is set up.
    Q_INVOKABLE void start() { m_opening.start(); }
    // Loads the same ticket again (the error block's "Retry").
    Q_INVOKABLE void retry() { m_opening.load(); }
    // True when the text was taken and is on its way (or waits for the reply
    // before it): the field clears. Blanks and line breaks alone are not sent.
    Q_INVOKABLE bool sendReply(const QString &text);
    // After the confirmation dialog.
    Q_INVOKABLE void closeTicket();

signals:
    void ticketIdChanged();
    void startedChanged();
    // The list changed: show its last message.
    void scrollToEnd();
    // Replies were not sent; `text` is what the user had typed for each,
    // exactly, one per line in the order sent. Said once the last reply of
    // this screen still on its way has answered.
    void replyFailed(const QString &text);
    // The ticket is closed and "Ticket closed" shown: leave the screen.
    void ticketClosed();

private:
    void showMessages();
    QCoro::Task<> send(QString message, QString typed);
    QCoro::Task<> close();

    QPointer<AppContext> m_app;
    qint64 m_ticketId = 0;
    DetailOpening m_opening;
    RecordListModel m_messages;
    // This screen's replies still on their way, and the texts of those that
    // failed, given back together when none is left on its way.
    int m_replying = 0;
    QStringList m_unsent;
    QString m_unsentReason;
};
