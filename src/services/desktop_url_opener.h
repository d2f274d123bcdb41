#pragma once

// The system browser through QDesktopServices, for web addresses only.

#include "url_opener.h"

class DesktopUrlOpener final : public UrlOpener
{
public:
    [[nodiscard]] bool canOpen(const QUrl &url) const override;
    bool open(const QUrl &url) override;
};
