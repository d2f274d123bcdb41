#pragma once

// The dashboard's setup-progress card: it fetches the setup status when made
// and again after the wizard it opens has closed, and hides itself while it
// has none or onboarding is complete. A failed check hides it silently.

#include "card_action.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class SetupProgressController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QVariantMap setupStatus READ setupStatus NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)

public:
    explicit SetupProgressController(QObject *parent = nullptr);

    Q_INVOKABLE void check();

    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool shown() const;
    [[nodiscard]] QVariantMap setupStatus() const { return m_status.value_or(QVariantMap()); }
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] double progress() const;

signals:
    void changed();

private:
    QCoro::Task<> runCheck();

    QPointer<AppContext> m_app;
    bool m_loaded = false;
    std::optional<QVariantMap> m_status;
    // Hidden without a message when it fails.
    CardAction m_check{this, CardAction::Report::None};
};
