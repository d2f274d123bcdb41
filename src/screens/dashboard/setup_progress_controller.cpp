/*
 * Keeps the fetched setup status as an optional map, from which visibility, text and fraction are
 * worked out at each read. Every check that ends replaces the whole map, and one changed signal
 * covers all the properties.
 */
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
    QCoro::Task<Json> request = api.getSetupStatus();
    // A failure hides the card.
    const std::optional<Json> data = co_await m_check.run(std::move(request));
    if (!self)
        co_return;
    const QVariant value = data ? SetupStatus::toVariant(*data) : QVariant();
    m_loaded = true;
    // Anything but a map, a failed request included, becomes "no status", so an earlier status is
    // dropped and not kept on show.
    m_status = value.typeId() == QMetaType::QVariantMap ? std::optional(value.toMap()) : std::nullopt;
    emit changed();
}

bool SetupProgressController::shown() const
{
    return m_loaded && m_status && SetupStatus::progressCardShown(*m_status);
}

QString SetupProgressController::progressText() const
{
    const QVariant text = m_status ? m_status->value(QStringLiteral("progress")) : QVariant();
    // Only a string is passed on; a number or a missing entry gives empty text.
    return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

double SetupProgressController::progress() const
{
    return m_status ? SetupStatus::progressFraction(*m_status) : 0.0;
}
