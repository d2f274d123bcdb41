/*
 * Turns a header and rows into CSV bytes, and separately puts bytes on disk. The document function
 * sends the header and each row through line, which passes every value through field before
 * joining them; the byte order mark goes in front once the text is UTF-8. Writing to disk knows
 * nothing of CSV and takes any bytes.
 */
#include "csv_file.h"

#include <QSaveFile>

#include <algorithm>

namespace Csv {

namespace {

// An optional minus, digits, and optionally a point and more digits.
bool isPlainNumber(QStringView value)
{
    // One leading minus is dropped, so "-12.50" is checked as "12" and "50"; "-", "-5." and
    // "-1.2.3" fail and count as text.
    if (value.startsWith(u'-'))
        value = value.mid(1);
    const qsizetype point = value.indexOf(u'.');
    const QStringView whole = point < 0 ? value : value.left(point);
    const QStringView fraction = point < 0 ? QStringView() : value.mid(point + 1);
    const auto digits = [](QStringView part) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    return digits(whole) && (point < 0 || digits(fraction));
}

bool startsFormula(const QString &value)
{
    if (value.isEmpty() || isPlainNumber(value))
        return false;
    const QChar first = value.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
}

QString line(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &value : fields)
        written.append(field(value));
    return written.join(u',') + QStringLiteral("\r\n");
}

} // namespace

QString field(const QString &value)
{
    // The apostrophe is added before the quoting, so it ends up inside the quotes: =A1,B1 is
    // written as "'=A1,B1".
    const QString text = startsFormula(value) ? u'\'' + value : value;
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quoted)
        return text;
    QString escaped = text;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QByteArray document(const QStringList &header, const QList<QStringList> &rows)
{
    QString text = line(header);
    for (const QStringList &row : rows)
        text += line(row);
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString writeAtomically(const QString &path, const QByteArray &bytes)
{
    // The bytes go to a temporary file that takes the place of path only at commit, so an earlier
    // return leaves the old file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace Csv
