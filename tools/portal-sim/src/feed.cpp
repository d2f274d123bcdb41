/*
 * Writes single rows to the two feed tables, leaving the transaction and the timestamp to the
 * caller.
 */
#include "feed.h"

#include "database.h"

std::int64_t addNotification(Database &db, std::int64_t accountId, std::string_view type, std::string_view title,
    std::string_view message, std::int64_t createdAt, bool isRead)
{
    db.execute("INSERT INTO notifications (account_id, type, title, message, created_at, is_read) "
               "VALUES (?, ?, ?, ?, ?, ?)",
        accountId, type, title, message, createdAt, isRead);
    // Belongs to the row just inserted as long as the caller's transaction keeps other threads'
    // inserts out.
    return db.lastInsertId();
}

void addActivity(
    Database &db, std::int64_t accountId, std::string_view type, std::string_view description, std::int64_t createdAt)
{
    db.execute("INSERT INTO activity (account_id, type, description, created_at) VALUES (?, ?, ?, ?)", accountId, type,
        description, createdAt);
}
