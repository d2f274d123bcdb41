/*
 * Pairs a plain state value with the store that replaces it as a whole, so status, data and error
 * change together under one signal.
 */
#pragma once

// The store's figures and recent activity.

#include "api_service.h"
#include "loading_status.h"
#include "notifier.h"
#include "records_to_qml.h"

// QML gets this by value, hence the CONSTANT properties: news comes as another state, not as a
// change to this one.
struct DashboardState
{
    Q_GADGET
    Q_PROPERTY(StateEnums::LoadingStatus status MEMBER status CONSTANT)
    Q_PROPERTY(QVariant data READ dataValue CONSTANT)
    Q_PROPERTY(QVariant error READ errorText CONSTANT)

public:
    LoadingStatus status = LoadingStatus::Initial;
    // Set only together with Loaded.
    std::optional<DashboardData> data;
    std::optional<QString> error;

    [[nodiscard]] QVariant dataValue() const { return toVariant(data); }
    [[nodiscard]] QVariant errorText() const { return toVariant(error); }
};

class DashboardNotifier : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(DashboardState state READ state NOTIFY stateChanged)

public:
    // Requests nothing: the status stays Initial until load() or refresh() is called.
    explicit DashboardNotifier(PortalEnvironmentPtr environment, QObject *parent = nullptr);

    [[nodiscard]] const DashboardState &state() const { return m_state; }

    QCoro::Task<> load();
    QCoro::Task<> refresh();

private:
    void setState(DashboardState state);

    ApiService m_api;
    DashboardState m_state;
};
