/*
 * Carries a pill's look as a small value that QML reads by property. C++ code calls the two free
 * functions, while QML goes through the singleton, which only forwards to them, so both get the
 * same pills.
 */
#pragma once

// The status pills the screens draw for services and tickets: label, colour
// and whether the pill pulses.

#include "record_enums.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

struct StatusPreset
{
    // A gadget has no identity or signals, so presets can be copied and compared as plain values.
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(bool pulse MEMBER pulse CONSTANT)

public:
    QString label;
    QColor color;
    bool pulse = false;

    bool operator==(const StatusPreset &) const = default;
};

[[nodiscard]] StatusPreset servicePreset(ServiceStatus status);
[[nodiscard]] StatusPreset ticketPreset(TicketStatus status);

class StatusPresets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] StatusPreset service(RecordEnums::ServiceStatus status) const
    {
        return servicePreset(status);
    }
    Q_INVOKABLE [[nodiscard]] StatusPreset ticket(RecordEnums::TicketStatus status) const
    {
        return ticketPreset(status);
    }
};
