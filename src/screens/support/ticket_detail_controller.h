#pragma once

// One ticket's conversation screen: loads the messages once, sends replies
// and closes the ticket. The screen owns it, so an answer that arrives after
// the screen was left changes nothing on screen.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class TicketDetailController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 ticketId READ ticketId WRITE setTicketId NOTIFY ticketIdChanged)

public:
    explicit TicketDetailController(QObject *parent = nullptr);

    [[nodiscard]] qint64 ticketId() const { return m_ticketId; }
    void setTicketId(qint64 id);

    // Queues the one load of the conversation, right after the screen is set up.
    Q_INVOKABLE void start();
    // Loads the same ticket again (the error block's "Retry").
    Q_INVOKABLE void retry();
    // True when the text was taken and is on its way: the field clears.
    // Blanks and line breaks alone are not sent.
    Q_INVOKABLE bool sendReply(const QString &text);
    // After the confirmation dialog.
    Q_INVOKABLE void closeTicket();

signals:
    void ticketIdChanged();
    // The list changed: show its last message.
    void scrollToEnd();
    // The reply was not sent; `text` is what the user had typed, trimmed.
    void replyFailed(const QString &text);
    // The ticket is closed and "Ticket closed" shown: leave the screen.
    void ticketClosed();

private:
    void load();
    QCoro::Task<> send(QString text);
    QCoro::Task<> close();

    QPointer<AppContext> m_app;
    qint64 m_ticketId = 0;
    bool m_started = false;
};
