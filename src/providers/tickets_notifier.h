#pragma once

// The reseller's support tickets.

#include "api_service.h"
#include "loading_status.h"
#include "notifier.h"
#include "records_to_qml.h"

struct TicketsState
{
    Q_GADGET
    Q_PROPERTY(StateEnums::LoadingStatus status MEMBER status CONSTANT)
    Q_PROPERTY(QVariant error READ errorText CONSTANT)
    Q_PROPERTY(int adminReplyCount READ adminReplyCount CONSTANT)

public:
    LoadingStatus status = LoadingStatus::Initial;
    // Not a property: screens show it through a list model, a row at a time.
    QList<Ticket> tickets;
    std::optional<QString> error;

    // Tickets waiting for the reseller: the staff answered last.
    [[nodiscard]] int adminReplyCount() const;
    [[nodiscard]] QVariant errorText() const { return toVariant(error); }
};

class TicketsNotifier : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(TicketsState state READ state NOTIFY stateChanged)

public:
    explicit TicketsNotifier(PortalEnvironmentPtr environment, QObject *parent = nullptr);

    [[nodiscard]] const TicketsState &state() const { return m_state; }

    QCoro::Task<> load();
    QCoro::Task<> refresh();
    // True when the ticket was created (even if the refresh after it failed).
    QCoro::Task<bool> createTicket(QString subject, QString message);
    // Throws what the close request throws; refreshes only after a success.
    QCoro::Task<> closeTicket(qint64 ticketId);

private:
    void setState(TicketsState state);

    ApiService m_api;
    TicketsState m_state;
};
