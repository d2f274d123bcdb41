#pragma once

// The enumerations of the portal records. Values start with a capital so
// that QML can read them.

#include <QObject>

namespace RecordEnums {
Q_NAMESPACE

enum class ServiceStatus { Active, Suspended, Installing, OnHold };
Q_ENUM_NS(ServiceStatus)

enum class TicketStatus { Open, AdminReply, Closed };
Q_ENUM_NS(TicketStatus)

enum class NotificationType {
    StorefrontSale,
    NewClient,
    ServiceActivated,
    PaymentFailed,
    LowBalance,
    Renewal,
    Announcement,
};
Q_ENUM_NS(NotificationType)

enum class TransactionType { Topup, Purchase };
Q_ENUM_NS(TransactionType)

} // namespace RecordEnums

using ServiceStatus = RecordEnums::ServiceStatus;
using TicketStatus = RecordEnums::TicketStatus;
using NotificationType = RecordEnums::NotificationType;
using TransactionType = RecordEnums::TransactionType;
