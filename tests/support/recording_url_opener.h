#pragma once

// Stands in for the system browser: it answers canOpen with the program's
// one rule for web addresses (and `allowed`), and records what it opened.

#include "url_opener.h"

#include <QList>

class RecordingUrlOpener final : public UrlOpener
{
public:
    [[nodiscard]] bool canOpen(const QUrl &url) const override
    {
        asked.append(url);
        return allowed && isWebAddress(url);
    }

    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }

    bool allowed = true;
    mutable QList<QUrl> asked;
    QList<QUrl> opened;
};
