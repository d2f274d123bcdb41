/*
 * Writes text to the clipboard and confirms it, and flattens text to one line on request.
 */
#include "clipboard_copy.h"

#include "app_context.h"

#include <QClipboard>
#include <QGuiApplication>

bool ClipboardCopy::copy(AppContext *app, const QString &text, const QString &confirmation)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Checked before anything is written, so a refused copy leaves the old clipboard content and
    // shows no message.
    if (text.isEmpty() || !app || !clipboard)
        return false;
    clipboard->setText(text);
    app->messages()->showNeutral(confirmation);
    return true;
}

bool ClipboardCopy::copy(const QString &text, const QString &confirmation) const
{
    return copy(AppContext::current(), text, confirmation);
}

QString ClipboardCopy::oneLine(const QString &value)
{
    QString line = value;
    // Done first so that a Windows line end gives one space; the loop alone would turn its two
    // characters into two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &ch : line) {
        const bool breaks = ch == u'\n' || ch == u'\r' || ch == u'\t' || ch == u'\v' || ch == u'\f'
            || ch.category() == QChar::Separator_Line || ch.category() == QChar::Separator_Paragraph;
        if (breaks)
            ch = u' ';
    }
    return line;
}
