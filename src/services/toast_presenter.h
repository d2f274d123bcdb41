#pragma once

// The desktop's toast facility as the notification poller sees it: show a
// toast, and hear back which type of toast the user clicked.

#include <QString>

#include <functional>

class ToastPresenter
{
public:
    using ClickHandler = std::function<void(const QString &typeCode)>;

    virtual ~ToastPresenter();

    // Connects to the desktop's facility under this application name; false
    // when there is none (toasts are then dropped).
    virtual bool initialize(const QString &applicationName) = 0;
    // Never blocks and never fails loudly: a toast that cannot be shown is dropped.
    virtual void show(const QString &title, const QString &body, const QString &typeCode) = 0;

    void setClickHandler(ClickHandler handler) { m_clickHandler = std::move(handler); }

protected:
    void reportClick(const QString &typeCode) const;

private:
    ClickHandler m_clickHandler;
};

// Toast servers read a subset of HTML in the body: "&", "<" and ">" become
// entities so that the portal's text shows as written.
[[nodiscard]] QString escapeToastMarkup(const QString &text);
