#pragma once

// The client list, with the search that narrows it.

#include "api_service.h"
#include "loading_status.h"
#include "notifier.h"
#include "records_to_qml.h"

struct ClientsState
{
    Q_GADGET
    Q_PROPERTY(StateEnums::LoadingStatus status MEMBER status CONSTANT)
    Q_PROPERTY(QVariant error READ errorText CONSTANT)
    Q_PROPERTY(QString searchQuery MEMBER searchQuery CONSTANT)

public:
    LoadingStatus status = LoadingStatus::Initial;
    // Not a property: screens show it through a list model, a row at a time.
    QList<Client> clients;
    std::optional<QString> error;
    QString searchQuery;

    [[nodiscard]] QVariant errorText() const { return toVariant(error); }
};

class ClientsNotifier : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(ClientsState state READ screenState NOTIFY stateChanged)

public:
    explicit ClientsNotifier(PortalEnvironmentPtr environment, QObject *parent = nullptr);

    [[nodiscard]] const ClientsState &state() const { return m_state; }
    // What screens read: the state without its rows, which they show through
    // a list model. A copy read by QML lives until the script engine's next
    // garbage collection; holding the rows, it would leave each replaced list
    // (10,000 clients and more) to be freed inside that collection, a pause
    // of many milliseconds on the UI thread.
    [[nodiscard]] ClientsState screenState() const;

    QCoro::Task<> load();
    QCoro::Task<> refresh();
    QCoro::Task<> search(QString query);

private:
    void setState(ClientsState state);
    void fail(const QString &error);

    ApiService m_api;
    ClientsState m_state;
    // The text of the newest load or search, answered or not: what a refresh
    // asks for, since a search still on its way is the text on screen.
    QString m_newestQuery;
};
