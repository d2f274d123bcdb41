#pragma once

// Toasts through the freedesktop notification server on the session bus.
// Every call is asynchronous, so a burst of toasts or a hung server never
// holds up the UI thread; without a server, toasts are dropped silently.

#include "lazy_bus.h"
#include "toast_presenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QQueue>
#include <QObject>
#include <QString>

#include <functional>

class DBusToastPresenter final : public QObject, public ToastPresenter
{
    Q_OBJECT

public:
    // On the session bus, reached at the first toast: the program's start
    // does not wait for it.
    explicit DBusToastPresenter(QObject *parent = nullptr);
    explicit DBusToastPresenter(QDBusConnection bus, QObject *parent = nullptr);
    ~DBusToastPresenter() override;

    // True when the bus is there, or for the session bus when one is set up
    // for this session (it is reached at the first toast).
    bool initialize(const QString &applicationName) override;
    void show(const QString &title, const QString &body, const QString &typeCode) override;

    // Called after a click has been handed on, to bring the program's window
    // forward; the application sets it (this library has no GUI).
    void setActivateWindowHook(std::function<void()> hook) { m_activateWindow = std::move(hook); }

    // Toasts the server has taken and not yet closed.
    [[nodiscard]] qsizetype openToasts() const { return m_typeByToast.size(); }
    // Toasts waiting for a free slot: a bus limits the calls one connection
    // may have unanswered, so a burst is sent a few at a time.
    [[nodiscard]] qsizetype queuedToasts() const { return m_queue.size(); }

    static constexpr int kMaxCallsInFlight = 16;

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Toast
    {
        QString title;
        QString body;
        QString typeCode;
    };

    // Connected to the bus and listening for clicks; false without a bus.
    bool listen();
    void sendQueued();
    void send(const Toast &toast);

    LazyBus m_bus;
    QString m_applicationName;
    bool m_connected = false;
    QHash<uint, QString> m_typeByToast;
    QQueue<Toast> m_queue;
    int m_callsInFlight = 0;
    std::function<void()> m_activateWindow;
};
