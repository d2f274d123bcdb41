#include "setup_progress_controller.h"

#include "api_service.h"
#include "app_context.h"
#include "setup_status.h"

SetupProgressController::SetupProgressController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
}

void SetupProgressController::check()
{
    if (m_app)
        static_cast<void>(runCheck());
}

QCoro::Task<> SetupProgressController::runCheck()
{
    const QPointer self(this);
    const ApiService api(m_app->environment());
    std::optional<QVariantMap> status;
    try {
        const Json data = co_await api.getSetupStatus();
        const QVariant value = SetupStatus::toVariant(data);
        if (value.typeId() == QMetaType::QVariantMap)
            status = value.toMap();
    } catch (...) {
        // Hidden without a message.
    }
    if (!self)
        co_return;
    m_loaded = true;
    m_status = status;
    emit changed();
}

bool SetupProgressController::shown() const
{
    return m_loaded && m_status && SetupStatus::progressCardShown(*m_status);
}

QString SetupProgressController::progressText() const
{
    const QVariant text = m_status ? m_status->value(QStringLiteral("progress")) : QVariant();
    return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

double SetupProgressController::progress() const
{
    return m_status ? SetupStatus::progressFraction(*m_status) : 0.0;
}
