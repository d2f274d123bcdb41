#pragma once

// The design card: the eight colour presets; a tap marks its preset at once
// and sends its colours, and the mark stays even when the portal refuses.

#include "card_action.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class DesignSettingsCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedPrimary READ selectedPrimary NOTIFY selectedChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)

public:
    explicit DesignSettingsCardController(QObject *parent = nullptr);

    [[nodiscard]] QString selectedPrimary() const { return m_selectedPrimary; }
    [[nodiscard]] bool saving() const { return m_save.busy(); }
    [[nodiscard]] static QVariantList presets();

    // Taps are taken while a change runs; each sends its own.
    Q_INVOKABLE void tapPreset(int index);

signals:
    void selectedChanged();
    void savingChanged();

private:
    QCoro::Task<> send(QString primary, QString secondary);

    QPointer<AppContext> m_app;
    QString m_selectedPrimary;
    // Overlapping changes: the spinner stays until the last of them has ended.
    CardAction m_save{this};
};
