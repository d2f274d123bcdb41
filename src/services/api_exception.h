#pragma once

// The error for what the portal itself reports, and the one helper that gives
// any failure's text form (what stores keep and screens show).

#include <QString>

#include <exception>
#include <string>

class ApiException : public std::exception
{
public:
    explicit ApiException(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}

    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// An ApiException's message alone; for other errors their own message.
[[nodiscard]] QString errorText(const std::exception_ptr &error);
