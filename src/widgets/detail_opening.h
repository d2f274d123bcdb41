#pragma once

// A detail screen's opening of a store that every such screen shares (a
// client's detail, a ticket's conversation): the one load per opening,
// queued right after the screen is set up, and whether it has been asked
// for, since until then the store may still hold the record opened before.

#include <QObject>

#include <functional>

class DetailOpening : public QObject
{
    Q_OBJECT

public:
    explicit DetailOpening(std::function<void()> load, QObject *parent = nullptr);

    [[nodiscard]] bool started() const { return m_loadIssued; }
    // Queues the load, once per opening.
    void start();
    // Loads now ("Retry").
    void load();

signals:
    void startedChanged();

private:
    std::function<void()> m_load;
    bool m_queued = false;
    bool m_loadIssued = false;
};
