#pragma once

// A fake portal with an in-memory vault and the environment that points the
// services at both, with short time limits.

#include "fake_portal.h"
#include "memory_secure_store.h"
#include "portal_environment.h"

#include <QHostAddress>
#include <QTcpServer>

#include <memory>

struct PortalFixture
{
    explicit PortalFixture(std::chrono::milliseconds timeLimit = std::chrono::seconds(5))
    {
        PortalSettings settings;
        settings.origin = portal.origin();
        settings.storefrontBaseDomain = QStringLiteral("halvane.store");
        settings.requestTimeout = timeLimit;
        settings.accountTimeout = timeLimit;
        environment = std::make_shared<PortalEnvironment>(settings, store);
    }

    void signIn(const QString &token = QStringLiteral("tok-123"))
    {
        runWrite(QStringLiteral("auth_token"), token);
    }

    // The same settings and vault, pointed at a loopback port nothing listens on.
    [[nodiscard]] PortalEnvironmentPtr unreachableEnvironment() const
    {
        PortalSettings settings = environment->settings();
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        settings.origin = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        return std::make_shared<PortalEnvironment>(settings, store);
    }

    void runWrite(const QString &key, const QString &value)
    {
        // The in-memory store completes at once, so the task is done on return.
        static_cast<void>(store->write(key, value));
    }

    FakePortal portal;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    PortalEnvironmentPtr environment;
};
