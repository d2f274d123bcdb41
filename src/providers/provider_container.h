#pragma once

// The state container: a store is created the first time its handle is read
// and kept until the handle is invalidated; the next read then makes a fresh
// store in its initial state.

#include "notifier.h"
#include "portal_environment.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <type_traits>

class AuthNotifier;

// A handle naming one store of the container.
template<typename Store>
struct Provider
{
    int index;
    const char *name;
};

class ProviderContainer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kProviderCount = 9;

    explicit ProviderContainer(PortalEnvironmentPtr environment, QObject *parent = nullptr);
    ~ProviderContainer() override;

    [[nodiscard]] const PortalEnvironmentPtr &environment() const { return m_environment; }

    template<typename Store>
    Store *read(Provider<Store> provider)
    {
        QPointer<Notifier> &slot = m_stores.at(provider.index);
        if (!slot) {
            if constexpr (std::is_same_v<Store, AuthNotifier>)
                slot = new Store(*this, this);
            else
                slot = new Store(m_environment, this);
            slot->setObjectName(QString::fromLatin1(provider.name));
        }
        return static_cast<Store *>(slot.data());
    }

    // True when the handle currently holds a store.
    template<typename Store>
    [[nodiscard]] bool holds(Provider<Store> provider) const
    {
        return !m_stores.at(provider.index).isNull();
    }

    template<typename Store>
    void invalidate(Provider<Store> provider)
    {
        QPointer<Notifier> &slot = m_stores.at(provider.index);
        if (!slot)
            return;
        slot->discard();
        slot = nullptr;
        emit invalidated(provider.index);
    }

signals:
    // The store of the handle with this index was discarded.
    void invalidated(int index);

private:
    PortalEnvironmentPtr m_environment;
    std::array<QPointer<Notifier>, kProviderCount> m_stores;
};
