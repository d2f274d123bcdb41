#pragma once

// The floating message bar at the bottom of the window: one message at a
// time, red for failures, green for confirmed changes, the surface colour for
// neutral confirmations. Controllers post to it; the bar in the root
// component draws it.

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class MessageCenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application context owns the message bar")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    enum class Kind { Error, Success, Neutral };
    Q_ENUM(Kind)

    static constexpr std::chrono::milliseconds kDefaultDuration{4'000};

    explicit MessageCenter(QObject *parent = nullptr);

    Q_INVOKABLE void showError(const QString &text);
    Q_INVOKABLE void showSuccess(const QString &text);
    Q_INVOKABLE void showNeutral(const QString &text);
    // A message that stays for the given time instead of the default.
    Q_INVOKABLE void show(const QString &text, MessageCenter::Kind kind, int durationMs);
    Q_INVOKABLE void dismiss();

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool shown() const { return m_shown; }

signals:
    void changed();

private:
    QString m_text;
    Kind m_kind = Kind::Neutral;
    bool m_shown = false;
    QTimer m_timer;
};
