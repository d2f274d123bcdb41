#pragma once

// The conversation of one ticket, shared by every ticket screen.

#include "api_service.h"
#include "loading_status.h"
#include "notifier.h"
#include "records_to_qml.h"

#include <QHash>
#include <QPromise>

#include <memory>

struct TicketMessagesState
{
    Q_GADGET
    Q_PROPERTY(StateEnums::LoadingStatus status MEMBER status CONSTANT)
    Q_PROPERTY(qint64 ticketId MEMBER ticketId CONSTANT)
    Q_PROPERTY(QVariant error READ errorText CONSTANT)
    Q_PROPERTY(bool isSending MEMBER isSending CONSTANT)

public:
    LoadingStatus status = LoadingStatus::Initial;
    // The ticket asked for last (0 before any): what the rest of the state is about.
    qint64 ticketId = 0;
    // Not a property: screens show it through a list model, a row at a time.
    QList<TicketMessage> messages;
    std::optional<QString> error;
    // A reply to this ticket is on its way or waiting for the one before it.
    bool isSending = false;

    [[nodiscard]] QVariant errorText() const { return toVariant(error); }
};

class TicketMessagesNotifier : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(TicketMessagesState state READ state NOTIFY stateChanged)

public:
    explicit TicketMessagesNotifier(PortalEnvironmentPtr environment, QObject *parent = nullptr);

    [[nodiscard]] const TicketMessagesState &state() const { return m_state; }

    QCoro::Task<> load(qint64 ticketId);
    // True when the reply was sent; it is then appended to its ticket's
    // messages, if that ticket is still the one shown. Replies to one ticket
    // leave one at a time, in the order given: a reply waits for the one
    // before it, and is not sent (and answers false) when that one failed.
    QCoro::Task<bool> sendReply(qint64 ticketId, QString message);

private:
    // A reply in line: the next one to its ticket waits for its answer.
    struct ReplyInLine
    {
        QPromise<void> answered;
        std::optional<QString> failure;
    };

    void setState(TicketMessagesState state);
    [[nodiscard]] bool isReplying(qint64 ticketId) const { return m_replying.value(ticketId) > 0; }
    void showSent(qint64 ticketId, TicketMessage sent, quint64 loadsAnsweredBefore);
    void showUnsent(qint64 ticketId, const QString &error);

    ApiService m_api;
    TicketMessagesState m_state;
    // While the newest load is on its way: the replies to its ticket
    // confirmed since, which the portal may have read the list before.
    std::optional<QList<TicketMessage>> m_repliesMeanwhile;
    // Loads answered with a list so far: a reply that sees this change while
    // it is sent may already be in the list.
    quint64 m_loadsAnswered = 0;
    // By ticket: the replies on their way or waiting, and the last in line.
    QHash<qint64, int> m_replying;
    QHash<qint64, std::shared_ptr<ReplyInLine>> m_lastReply;
};
