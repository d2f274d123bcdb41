#pragma once

// The process-wide toast poller: every period it asks the portal for the
// reseller's notifications and shows a toast for each one it has not seen
// in this run. It keeps its own record of what it has seen, which outlives
// sign-outs, and never touches the notifications store.

#include "api_service.h"
#include "app_notification.h"
#include "portal_environment.h"
#include "toast_presenter.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

class DesktopNotificationService
{
public:
    using TapCallback = std::function<void(const QString &typeCode)>;

    static constexpr std::chrono::milliseconds kDefaultPeriod{30'000};
    static constexpr auto kApplicationName = "Halvane";

    [[nodiscard]] static DesktopNotificationService &instance();

    DesktopNotificationService(const DesktopNotificationService &) = delete;
    DesktopNotificationService &operator=(const DesktopNotificationService &) = delete;

    // The portal to poll, the toast facility and the poll period. A running
    // poll stops (the next startPolling restarts it), and answers still on the
    // way from the previous portal are dropped. A presenter given after
    // initialize is set up at once.
    void configure(PortalEnvironmentPtr environment, std::shared_ptr<ToastPresenter> presenter,
                   std::chrono::milliseconds period = kDefaultPeriod);

    // Sets up the toast facility under the name "Halvane"; later calls do
    // nothing. A desktop without toasts still counts as initialised: toasts
    // are then dropped and polling goes on.
    void initialize();
    [[nodiscard]] bool isInitialized() const { return m_initialized; }

    // Replaces the callback of the previous home screen.
    void setTapCallback(TapCallback callback) { m_tapCallback = std::move(callback); }

    // Nothing before initialize. Otherwise starts the poll of a new session:
    // records what the portal holds now (without waiting for it) and checks
    // again every period, the first check one period from now. What the
    // previous session's poll still has on the way is dropped. Seen
    // notifications stay seen across sign-ins.
    void startPolling();
    // Ends the session's poll at sign-out: its timer stops and its answers
    // still on the way are dropped, so it never fetches the next account's
    // list before that session has recorded what exists.
    void stopPolling();
    [[nodiscard]] bool isPolling() const;

    // Both swallow every failure and leave the seen set as it was.
    QCoro::Task<> loadInitialIds();
    QCoro::Task<> checkForNew();

    void showToast(const AppNotification &notification);

private:
    DesktopNotificationService();
    ~DesktopNotificationService();

    [[nodiscard]] QCoro::Task<std::optional<QList<AppNotification>>> fetch();
    void onToastClicked(const QString &typeCode) const;

    PortalEnvironmentPtr m_environment;
    std::shared_ptr<ToastPresenter> m_presenter;
    std::chrono::milliseconds m_period = kDefaultPeriod;
    std::unique_ptr<QTimer> m_timer;
    QSet<qint64> m_seen;
    bool m_initialized = false;
    TapCallback m_tapCallback;
    // Raised by configure and by each start and stop of the poll: an answer
    // from an earlier portal or session is not applied.
    quint64 m_generation = 0;
};
