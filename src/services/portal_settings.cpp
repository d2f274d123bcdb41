/*
 * Derives the request address from the configured origin and decides which origins are acceptable.
 */
#include "portal_settings.h"

#include <QHostAddress>

QUrl PortalSettings::endpoint() const
{
    QUrl url = origin;
    url.setPath(QStringLiteral("/wp-admin/admin-ajax.php"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool PortalSettings::isAcceptableOrigin(const QUrl &origin)
{
    if (!origin.isValid() || origin.host().isEmpty() || !origin.userInfo().isEmpty())
        return false;
    if (origin.scheme() == QLatin1String("https"))
        return true;
    if (origin.scheme() != QLatin1String("http"))
        return false;
    const QString host = origin.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}
