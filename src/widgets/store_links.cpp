/*
 * Checks an address and passes it to the app's URL opener, or completes one that lacks a scheme.
 */
#include "store_links.h"

#include "app_context.h"
#include "url_opener.h"

#include <QUrl>

namespace StoreLinks {

bool open(AppContext *app, const QString &address)
{
    if (!app || !app->urlOpener() || address.isEmpty())
        return false;
    // Strict parsing leaves a malformed address invalid instead of repairing it.
    const QUrl url(address, QUrl::StrictMode);
    if (!app->urlOpener()->canOpen(url))
        return false;
    return app->urlOpener()->open(url);
}

QString withScheme(const QString &address)
{
    return address.startsWith(QLatin1String("http")) ? address : QStringLiteral("https://") + address;
}

} // namespace StoreLinks
