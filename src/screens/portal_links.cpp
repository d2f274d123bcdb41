/*
 * Fetches an automatic login link for a portal section and hands it to the URL opener. The result
 * is an error text, empty when nothing was thrown, even if no page was opened.
 */
#include "portal_links.h"

#include "api_exception.h"
#include "api_service.h"
#include "app_context.h"
#include "url_opener.h"

QCoro::Task<QString> openPortalPage(QPointer<AppContext> app, QString section)
{
    if (!app)
        co_return QString();
    try {
        const QString link = co_await ApiService(app->environment()).getAutoLoginUrl(section);
        // The context may have gone during the request.
        if (!app || link.isEmpty())
            co_return QString();
        const QUrl address(link, QUrl::StrictMode);
        const auto &opener = app->urlOpener();
        if (opener && opener->canOpen(address))
            opener->open(address);
    } catch (...) {
        co_return errorText(std::current_exception());
    }
    co_return QString();
}
