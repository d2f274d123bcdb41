#pragma once

// Opens an address in the system browser. Callers ask canOpen first, so an
// address that would start some other program is refused before anything runs.

#include <QUrl>

class UrlOpener
{
public:
    virtual ~UrlOpener();

    // An http or https address with a host: what a browser is handed. Any
    // other scheme (file:, mailto:, a registered handler) could start
    // another program instead.
    [[nodiscard]] static bool isWebAddress(const QUrl &url);

    [[nodiscard]] virtual bool canOpen(const QUrl &url) const = 0;
    // False when the address was not handed to a browser.
    virtual bool open(const QUrl &url) = 0;
};
