#pragma once

// The base of every store: one change signal, the tickets that let the
// newest answer win, and a way to be discarded that is safe while the
// store's own requests are still in flight.

#include "api_exception.h"
#include "request_tickets.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>
#include <type_traits>

class Notifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Invalidation: the store stops notifying, ignores every answer still on
    // its way, and is deleted once control is back in the event loop.
    void discard();
    [[nodiscard]] bool isDiscarded() const { return m_discarded; }

    // Taken by each load, refresh and search (see settle with a ticket).
    [[nodiscard]] RequestTickets &requests() { return m_requests; }

signals:
    void stateChanged();

private:
    bool m_discarded = false;
    RequestTickets m_requests;
};

// True while the store exists and has not been discarded.
template<typename Store>
[[nodiscard]] bool isLive(const QPointer<Store> &store)
{
    return store && !store->isDiscarded();
}

// Awaits request and hands its value, or its failure's text form, to the
// store, but only while the store is live and, with a ticket, only while the
// ticket is the store's newest: the outcome of an older request changes
// nothing (except that a change's failure is still reported, and gives the
// lead back to the request before it). Answers whether the request
// succeeded, also when the outcome was not applied.
//
// GCC 12 destroys a lambda or brace-initialised temporary twice when it is
// passed by value to a coroutine inside a co_await expression. Handlers
// written in place must therefore capture nothing (or only trivially
// destructible values); a handler that captures a QString is made a named
// local first and moved in.
template<typename Store, typename T, typename OnSuccess, typename OnFailure>
QCoro::Task<bool> settle(QPointer<Store> store, std::optional<RequestTickets::Ticket> ticket, QCoro::Task<T> request,
                         OnSuccess onSuccess, OnFailure onFailure)
{
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> value;
    QString error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(request);
            value = true;
        } else {
            value = co_await std::move(request);
        }
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!isLive(store))
        co_return value.has_value();
    if (ticket) {
        RequestTickets &requests = store->requests();
        const bool newest = requests.isNewest(*ticket);
        if (ticket->change && !value) {
            requests.withdraw(*ticket);
            onFailure(*store, error);
            co_return false;
        }
        requests.finish(*ticket);
        if (!newest)
            co_return value.has_value();
    }
    if (!value) {
        onFailure(*store, error);
        co_return false;
    }
    onSuccess(*store, std::move(*value));
    co_return true;
}

// The same for a request that takes no ticket: its outcome always applies.
template<typename Store, typename T, typename OnSuccess, typename OnFailure>
QCoro::Task<bool> settle(QPointer<Store> store, QCoro::Task<T> request, OnSuccess onSuccess, OnFailure onFailure)
{
    return settle(std::move(store), std::optional<RequestTickets::Ticket>(), std::move(request), std::move(onSuccess),
                  std::move(onFailure));
}
