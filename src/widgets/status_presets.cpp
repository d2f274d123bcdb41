/*
 * Turns each service or ticket status into the label, colour and pulse of its pill. The switches
 * have no default, so a compiler can warn about a status without a case.
 */
#include "status_presets.h"

#include "app_theme.h"

StatusPreset servicePreset(ServiceStatus status)
{
    switch (status) {
    case ServiceStatus::Active:
        return {QStringLiteral("Active"), AppTheme::successGreen(), false};
    case ServiceStatus::Suspended:
        return {QStringLiteral("Suspended"), AppTheme::errorRed(), false};
    case ServiceStatus::Installing:
        return {QStringLiteral("Installing"), AppTheme::amber(), true};
    case ServiceStatus::OnHold:
        return {QStringLiteral("On Hold"), AppTheme::warningOrange(), false};
    }
    // A precondition: the status must be one of the cases above. The return after it only
    // satisfies compilers that expect a value.
    Q_UNREACHABLE();
    return {};
}

StatusPreset ticketPreset(TicketStatus status)
{
    switch (status) {
    case TicketStatus::Open:
        return {QStringLiteral("Open"), AppTheme::infoBlue(), false};
    case TicketStatus::AdminReply:
        return {QStringLiteral("Admin Reply"), AppTheme::warningOrange(), false};
    case TicketStatus::Closed:
        return {QStringLiteral("Closed"), AppTheme::slateGrey(), false};
    }
    Q_UNREACHABLE();
    return {};
}
