#pragma once

// The program's context over a fake portal, signed in, with a browser that
// records what it was asked to open (under the program's one web-address
// rule): for the store screens' controllers without a window.

#include "app_context.h"
#include "desktop_url_opener.h"
#include "portal_fixture.h"

#include <QUrl>

class RecordingBrowser final : public UrlOpener
{
public:
    [[nodiscard]] bool canOpen(const QUrl &url) const override { return DesktopUrlOpener().canOpen(url); }
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }

    QList<QUrl> opened;
};

struct StoreFixture
{
    StoreFixture()
    {
        portal.signIn();
        context.emplace(portal.environment, ShellSettings{}, browser);
    }
    ~StoreFixture() { context.reset(); }

    [[nodiscard]] FakePortal &fake() { return portal.portal; }
    [[nodiscard]] QList<RecordedRequest> sent(const QString &action) const { return portal.portal.requestsFor(action); }
    [[nodiscard]] MessageCenter *messages() { return context->messages(); }

    PortalFixture portal;
    std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
    std::optional<AppContext> context;
};
