#include "word_case.h"

#include <QStringList>

QString capitalizeWords(const QString &text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (word.isEmpty())
            continue;
        // A character outside the BMP is two code units; upper-case it whole.
        const qsizetype head = word.front().isHighSurrogate() && word.size() > 1 ? 2 : 1;
        word = word.left(head).toUpper() + word.mid(head);
    }
    return words.join(QLatin1Char(' '));
}
