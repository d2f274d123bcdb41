/*
 * Hands an address to the system browser only after isWebAddress accepts it.
 */
#include "desktop_url_opener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::canOpen(const QUrl &url) const
{
    return isWebAddress(url);
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    return canOpen(url) && QDesktopServices::openUrl(url);
}
