#pragma once

// One action of a card, a dialog, the setup wizard or a tab, run the same
// way everywhere: its busy flag is up while it runs and down at its end, a
// failure's text goes to the message bar, and once the caller is gone (its
// card closed, the user signed out) nothing at all is done with the result.
// The caller is the action's parent: its life is the action's "still shown".

#include "api_exception.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <optional>

class AppContext;

class CardAction : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // Which failures reach the message bar.
    enum class Report {
        Every,
        // Only what the portal reported; network and time-out failures end silently.
        PortalOnly,
        None,
    };
    // The words shown for a failure.
    using FailureText = QString (*)(const std::exception_ptr &);

    explicit CardAction(QObject *caller, Report report = Report::Every, FailureText failureText = &errorText);

    // Up while any run of this action is on its way.
    [[nodiscard]] bool busy() const { return m_running > 0; }

    // Runs the request with the busy flag up. Answers its value; nothing when
    // it failed (the failure has been shown as the action reports) or when
    // the caller has gone meanwhile, in which case the caller must not be
    // touched either.
    //
    // Pass a named task, moved in: GCC 12 destroys a task made in place
    // inside the co_await expression twice, and the awaiting coroutine is
    // then resumed through a dangling handle.
    template<typename T>
    QCoro::Task<std::optional<T>> run(QCoro::Task<T> request)
    {
        const QPointer<CardAction> self(this);
        begin();
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            value = co_await std::move(request);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return std::nullopt;
        finish(failure);
        co_return value;
    }
    // A request without a value: true when it succeeded and the caller is still there.
    QCoro::Task<bool> run(QCoro::Task<> request);

    // The signed-in portal page of the section, opened in the system browser
    // once the portal has sent its link, and only while the caller is there.
    QCoro::Task<bool> openPortalPage(QString section);

signals:
    void busyChanged();

private:
    void begin();
    // Lowers the busy flag and shows the failure, if there was one.
    void finish(const std::exception_ptr &failure);

    QPointer<AppContext> m_app;
    Report m_report;
    FailureText m_failureText;
    int m_running = 0;
};
