#pragma once

// One client and the services they bought, shared by every detail screen.

#include "api_service.h"
#include "loading_status.h"
#include "notifier.h"
#include "records_to_qml.h"

struct ClientDetailState
{
    Q_GADGET
    Q_PROPERTY(StateEnums::LoadingStatus status MEMBER status CONSTANT)
    Q_PROPERTY(qint64 clientId MEMBER clientId CONSTANT)
    Q_PROPERTY(QVariant client READ clientValue CONSTANT)
    Q_PROPERTY(QVariant error READ errorText CONSTANT)

public:
    LoadingStatus status = LoadingStatus::Initial;
    // The client asked for last: what the rest of the state is about.
    qint64 clientId = 0;
    std::optional<Client> client;
    // Not a property: screens show it through a list model, a row at a time.
    QList<Service> services;
    std::optional<QString> error;

    [[nodiscard]] QVariant clientValue() const { return toVariant(client); }
    [[nodiscard]] QVariant errorText() const { return toVariant(error); }
};

class ClientDetailNotifier : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(ClientDetailState state READ state NOTIFY stateChanged)

public:
    explicit ClientDetailNotifier(PortalEnvironmentPtr environment, QObject *parent = nullptr);

    [[nodiscard]] const ClientDetailState &state() const { return m_state; }

    QCoro::Task<> load(qint64 clientId);

private:
    void setState(ClientDetailState state);

    ApiService m_api;
    ClientDetailState m_state;
};
