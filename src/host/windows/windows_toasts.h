#pragma once

// Desktop toasts on Windows: the system's toast notifications under the
// program's own application identity. Windows shows them only for a program
// with a start-menu shortcut that carries that identity, so one is created
// when it is missing.

#include "toast_presenter.h"

#include <QObject>
#include <QString>

#include <functional>

namespace WindowsHost {

class ToastPresenter final : public QObject, public ::ToastPresenter
{
    Q_OBJECT

public:
    explicit ToastPresenter(QObject *parent = nullptr);

    bool initialize(const QString &applicationName) override;
    void show(const QString &title, const QString &body, const QString &typeCode) override;

    // Brings the program's window forward after a click has been handed on.
    void setActivateWindowHook(std::function<void()> hook) { m_activateWindow = std::move(hook); }

private:
    void onActivated(const QString &typeCode);

    bool m_ready = false;
    std::function<void()> m_activateWindow;
};

} // namespace WindowsHost
