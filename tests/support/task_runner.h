#pragma once

// Runs a coroutine to its end from a test, catching what it throws.
//
//   const auto outcome = runTask(api.getClients());
//   QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
//   QCOMPARE(outcome.value->size(), 2);

#include "api_exception.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

struct Unit
{
};

template<typename T>
struct Outcome
{
    using Value = std::conditional_t<std::is_void_v<T>, Unit, T>;
    std::optional<Value> value;
    std::exception_ptr error;
    QString errorText;
    bool finished = false;

    [[nodiscard]] bool ok() const { return finished && !error; }

    // True when it failed with exactly this exception type.
    template<typename E>
    [[nodiscard]] bool failedWith() const
    {
        if (!error)
            return false;
        try {
            std::rethrow_exception(error);
        } catch (const E &) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

namespace detail {

template<typename T>
struct TaskState
{
    Outcome<T> outcome;
    QEventLoop *loop = nullptr;
};

template<typename T>
QCoro::Task<> runCatching(QCoro::Task<T> task, std::shared_ptr<TaskState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->outcome.value = Unit{};
        } else {
            state->outcome.value = co_await std::move(task);
        }
    } catch (...) {
        state->outcome.error = std::current_exception();
        state->outcome.errorText = errorText(state->outcome.error);
    }
    state->outcome.finished = true;
    if (state->loop != nullptr)
        state->loop->quit();
}

} // namespace detail

// Waits at most `limit`; a task still running then gives finished == false.
template<typename T>
Outcome<T> runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(15))
{
    auto state = std::make_shared<detail::TaskState<T>>();
    detail::runCatching<T>(std::move(task), state);
    if (!state->outcome.finished) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    return state->outcome;
}
