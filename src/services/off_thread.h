#pragma once

// Work that can take longer than a frame, such as reading a large answer or
// building thousands of records, runs on a worker of the global thread pool.
// The awaiting coroutine resumes on its own thread with the result, or with
// the exception the work threw.

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Answers at or above this size are read on a worker; below it the trip to
// the worker costs more than it saves.
inline constexpr qsizetype kWorkerReplyBytes = 64 * 1024;
// Lists of at least this many records are built on a worker.
inline constexpr std::size_t kWorkerRecordCount = 256;

// Pass the work as a named local moved in: GCC 12 destroys a lambda temporary
// twice when it is created inside a co_await expression.
template<typename Work>
QCoro::Task<std::invoke_result_t<Work>> runOffThread(Work work)
{
    using Result = std::invoke_result_t<Work>;
    struct Outcome
    {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    // QtConcurrent hands on only its own exception type: carry any other.
    // The future hands out copies of its result: a pointer, so that a large
    // document is not copied on the way back.
    auto guarded = [work = std::move(work)]() mutable {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        return outcome;
    };
    const std::shared_ptr<Outcome> outcome = co_await QtConcurrent::run(std::move(guarded));
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}
