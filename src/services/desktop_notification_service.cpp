/*
 * Polls the portal on a timer, shows a toast for each notification id not yet in the seen set, and
 * passes toast clicks to a callback. Starting a poll first records the existing ids without
 * showing them. Each fetch remembers the generation counter before it waits, and its answer is
 * dropped if configuring, starting or stopping has raised the counter since. Polling starts only
 * after initialization.
 */
#include "desktop_notification_service.h"

#include "notification_service.h"

#include <QTimer>

DesktopNotificationService::DesktopNotificationService() = default;
DesktopNotificationService::~DesktopNotificationService() = default;

DesktopNotificationService &DesktopNotificationService::instance()
{
    // Lives until the process ends and is never destroyed: polls and toast
    // clicks may arrive at any time, and nothing stops the poll.
    static auto *const service = new DesktopNotificationService;
    return *service;
}

void DesktopNotificationService::configure(PortalEnvironmentPtr environment, std::shared_ptr<ToastPresenter> presenter,
                                           std::chrono::milliseconds period)
{
    m_timer.reset();
    ++m_generation;
    m_environment = std::move(environment);
    m_period = period;
    // The old presenter is shared and may live on elsewhere; without its handler, clicks on its
    // toasts no longer reach this service.
    if (m_presenter)
        m_presenter->setClickHandler({});
    m_presenter = std::move(presenter);
    if (!m_presenter)
        return;
    m_presenter->setClickHandler([this](const QString &typeCode) { onToastClicked(typeCode); });
    if (m_initialized)
        m_presenter->initialize(QString::fromLatin1(kApplicationName));
}

void DesktopNotificationService::initialize()
{
    if (m_initialized)
        return;
    if (m_presenter)
        m_presenter->initialize(QString::fromLatin1(kApplicationName));
    m_initialized = true;
}

void DesktopNotificationService::startPolling()
{
    if (!m_initialized)
        return;
    // Must come before the first load: it raises the generation, and a load begun earlier would
    // have its own answer dropped.
    stopPolling();
    static_cast<void>(loadInitialIds());
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(m_period);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { static_cast<void>(checkForNew()); });
    m_timer->start();
}

void DesktopNotificationService::stopPolling()
{
    m_timer.reset();
    ++m_generation;
}

bool DesktopNotificationService::isPolling() const
{
    return m_timer && m_timer->isActive();
}

QCoro::Task<std::optional<QList<AppNotification>>> DesktopNotificationService::fetch()
{
    if (!m_environment)
        co_return std::nullopt;
    // Taken before the wait: if it is 4 here and a sign-out raises it to 5 meanwhile, the answer
    // belongs to the old session and is discarded below.
    const quint64 generation = m_generation;
    std::optional<QList<AppNotification>> notifications;
    try {
        notifications = co_await ApiService(m_environment).getNotifications();
    } catch (...) {
        // Signed out, offline or a portal failure: the next tick tries again.
        co_return std::nullopt;
    }
    if (generation != m_generation)
        co_return std::nullopt;
    co_return notifications;
}

QCoro::Task<> DesktopNotificationService::loadInitialIds()
{
    const auto notifications = co_await fetch();
    if (!notifications)
        co_return;
    // Marks what already exists as seen without a toast, so only later arrivals are announced.
    for (const AppNotification &notification : *notifications)
        m_seen.insert(notification.id());
}

QCoro::Task<> DesktopNotificationService::checkForNew()
{
    const auto notifications = co_await fetch();
    if (!notifications)
        co_return;
    // The read flag plays no part: what is new to this run is shown once.
    for (const AppNotification &notification : *notifications) {
        if (m_seen.contains(notification.id()))
            continue;
        // Marked before the toast, so a click handler that polls again
        // cannot show it twice.
        m_seen.insert(notification.id());
        showToast(notification);
    }
}

void DesktopNotificationService::showToast(const AppNotification &notification)
{
    if (m_presenter)
        m_presenter->show(notification.title(), notification.message(),
                          NotificationService::typeCode(notification.type()));
}

void DesktopNotificationService::onToastClicked(const QString &typeCode) const
{
    if (m_tapCallback)
        m_tapCallback(typeCode);
}
