#pragma once

// A portal-sim started for one test: its own database in a temporary folder,
// a free port on 127.0.0.1, and a client environment (in-memory vault, short
// time limits) pointed at it. The sim is stopped, then killed if need be,
// when this goes away.

#include "auth_service.h"
#include "memory_secure_store.h"
#include "portal_environment.h"
#include "task_runner.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

inline const QString kDemoEmail = QStringLiteral("demo@halvane.test");
inline const QString kDemoPassword = QStringLiteral("demo-pass-2025");

class SimPortal
{
public:
    // Always seeded, without timed notifications or staff replies, so every
    // run sees the same data; extra arguments come last.
    explicit SimPortal(QStringList extraArguments = {});
    ~SimPortal();
    SimPortal(const SimPortal &) = delete;
    SimPortal &operator=(const SimPortal &) = delete;

    // Starts the sim and reads the port from its first line; false (with
    // why()) when it did not announce one in time.
    [[nodiscard]] bool start();
    [[nodiscard]] const QString &why() const { return m_why; }
    [[nodiscard]] const QUrl &origin() const { return m_origin; }

    // Everything the sim printed so far: its banner and request log.
    [[nodiscard]] QString output();

    // A fresh client environment for this sim with its own empty vault; the
    // session-expired handler counts its calls into sessionEndings().
    struct Client
    {
        std::shared_ptr<MemorySecureStore> store;
        PortalEnvironmentPtr environment;
        std::shared_ptr<int> sessionEndings;

        [[nodiscard]] QString stored(const QString &key) const { return store->entries().value(key); }
        [[nodiscard]] bool hasStored(const QString &key) const { return store->entries().contains(key); }
    };
    [[nodiscard]] Client makeClient() const;

private:
    QStringList m_extraArguments;
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
    QString m_why;
    QUrl m_origin;
};

// Signs the client's vault in through AuthService.login; a task that did not
// finish answers a failure saying so.
[[nodiscard]] AuthResult signIn(
    const SimPortal::Client &client, const QString &email = kDemoEmail, const QString &password = kDemoPassword);

// Runs a task that must succeed and names its value; a failure ends the test
// function with the task's error text. `name` names a variable, so it cannot
// be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define E2E_REQUIRE(name, task)                                                                                        \
    const auto name##Outcome = runTask(task);                                                                          \
    QVERIFY2(name##Outcome.ok(), qPrintable(name##Outcome.errorText));                                                 \
    const auto &name = *name##Outcome.value
// NOLINTEND(bugprone-macro-parentheses)

// Runs a task that must succeed; its value, if any, is not needed.
#define E2E_DONE(task)                                                                                                 \
    do {                                                                                                               \
        const auto doneOutcome = runTask(task);                                                                        \
        QVERIFY2(doneOutcome.ok(), qPrintable(doneOutcome.errorText));                                                 \
    } while (false)
