/*
 * Fetches a section's link and opens it, turning any exception into text for the caller.
 */
#include "portal_links.h"

#include "api_exception.h"
#include "api_service.h"
#include "app_context.h"
#include "store_links.h"

QCoro::Task<QString> openPortalPage(QPointer<AppContext> app, QString section)
{
    if (!app)
        co_return QString();
    try {
        const QString link = co_await ApiService(app->environment()).getAutoLoginUrl(section);
        // Checked again because the application may have gone during the await.
        if (app)
            StoreLinks::open(app, link);
    } catch (...) {
        co_return errorText(std::current_exception());
    }
    co_return QString();
}
