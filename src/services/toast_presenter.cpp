/*
 * Passes toast clicks on to the registered handler and escapes toast text.
 */
#include "toast_presenter.h"

ToastPresenter::~ToastPresenter() = default;

void ToastPresenter::reportClick(const QString &typeCode) const
{
    // A click before a handler is set is dropped; calling an empty std::function would throw.
    if (m_clickHandler)
        m_clickHandler(typeCode);
}

QString escapeToastMarkup(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // One pass over the input, so the "&" of an added entity is never escaped again.
        if (c == QLatin1Char('&'))
            escaped += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            escaped += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            escaped += QLatin1String("&gt;");
        else
            escaped += c;
    }
    return escaped;
}
