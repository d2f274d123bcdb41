#pragma once

// The conversation of one ticket, shared by every ticket screen.

#include "api_service.h"
#include "loading_status.h"
#include "notifier.h"
#include "records_to_qml.h"

#include <QHash>

struct TicketMessagesState
{
    Q_GADGET
    Q_PROPERTY(StateEnums::LoadingStatus status MEMBER status CONSTANT)
    Q_PROPERTY(QVariantList messages READ messageList CONSTANT)
    Q_PROPERTY(QVariant error READ errorText CONSTANT)
    Q_PROPERTY(bool isSending MEMBER isSending CONSTANT)

public:
    LoadingStatus status = LoadingStatus::Initial;
    QList<TicketMessage> messages;
    std::optional<QString> error;
    bool isSending = false;

    [[nodiscard]] QVariantList messageList() const { return toVariantList(messages); }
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
    // True when the reply was sent; it is then appended to the messages.
    QCoro::Task<bool> sendReply(qint64 ticketId, QString message);

private:
    // A load on its way, and the replies to its ticket confirmed since: the
    // portal may have read the conversation before them.
    struct PendingLoad
    {
        qint64 ticketId = 0;
        QList<TicketMessage> repliesMeanwhile;
    };

    void setState(TicketMessagesState state);

    ApiService m_api;
    TicketMessagesState m_state;
    // By load number, the loads still on their way.
    QHash<quint64, PendingLoad> m_loading;
    quint64 m_lastLoad = 0;
    // Loads answered with a list so far: a reply that sees this change while
    // it is sent may already be in the list.
    quint64 m_loadsAnswered = 0;
};
