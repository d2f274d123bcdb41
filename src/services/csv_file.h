#pragma once

// Tables as CSV files the way spreadsheets read them: RFC 4180 (a header row,
// CRLF line ends, quotes around fields that need them), UTF-8 with a byte
// order mark so that Excel does not read the names as another code page, and
// text that a spreadsheet would run as a formula written as plain text.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Csv {

// One field as written: a leading "'" before text that starts with "=", "+",
// "-", "@", a tab or a carriage return (a plain number such as "-12.50" is
// left alone), then quotes around it when it holds a comma, a quote, CR or LF,
// with its quotes doubled.
[[nodiscard]] QString field(const QString &value);

// The whole file: the header, then every row, each line ending in CRLF.
[[nodiscard]] QByteArray document(const QStringList &header, const QList<QStringList> &rows);

// Writes all of bytes to path or nothing: a file already there stays as it
// was when the write fails. Empty on success, otherwise the system's reason.
[[nodiscard]] QString writeAtomically(const QString &path, const QByteArray &bytes);

} // namespace Csv
