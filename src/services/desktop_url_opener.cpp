#include "desktop_url_opener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::canOpen(const QUrl &url) const
{
    // Any other scheme (file:, mailto:, a registered handler) could launch
    // another program instead of the browser.
    const QString scheme = url.scheme();
    const bool web = scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
                     || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    return url.isValid() && web && !url.host().isEmpty();
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    return canOpen(url) && QDesktopServices::openUrl(url);
}
