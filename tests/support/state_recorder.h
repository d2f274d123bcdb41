/*
 * Listens to a store's stateChanged signal and copies store->state() into a list at each one, so
 * the store has to set its state before it emits. The state held at construction is not in the
 * list. The destructor cuts the connection, because the lambda writes through the recorder's own
 * pointer.
 */
#pragma once

// Records every state a store passes through, in order.
//
//   StateRecorder recorder(store);
//   runTask(store->load());
//   QCOMPARE(recorder.statuses(), (QList{LoadingStatus::Loading, LoadingStatus::Loaded}));

#include <QList>
#include <QObject>

template<typename Store>
class StateRecorder
{
public:
    using State = std::decay_t<decltype(std::declval<Store>().state())>;

    explicit StateRecorder(Store *store)
    {
        m_connection = QObject::connect(store, &Store::stateChanged, store,
                                        [this, store] { m_states.append(store->state()); });
    }
    ~StateRecorder() { QObject::disconnect(m_connection); }
    StateRecorder(const StateRecorder &) = delete;
    StateRecorder &operator=(const StateRecorder &) = delete;

    [[nodiscard]] const QList<State> &states() const { return m_states; }
    // Needs at least one recorded state: back() on an empty list is undefined.
    [[nodiscard]] const State &last() const { return m_states.back(); }
    [[nodiscard]] auto statuses() const
    {
        QList<decltype(State{}.status)> list;
        for (const State &state : m_states)
            list.append(state.status);
        return list;
    }
    void clear() { m_states.clear(); }

private:
    QList<State> m_states;
    QMetaObject::Connection m_connection;
};
