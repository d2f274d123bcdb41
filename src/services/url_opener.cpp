/*
 * Tells web addresses from others by scheme and host, without asking the system.
 */
#include "url_opener.h"

UrlOpener::~UrlOpener() = default;

bool UrlOpener::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    const bool web = scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
                     || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    return url.isValid() && web && !url.host().isEmpty();
}
