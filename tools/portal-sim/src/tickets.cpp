/*
 * Stores support tickets and their messages, and plays the part of the staff. No status is stored
 * apart from the closed flag: whether a ticket waits for staff and when it last changed are worked
 * out from the messages whose time has passed. A staff answer is therefore an ordinary message row
 * dated ahead, and each query compares against the current time to hide it until then. Ticket
 * times are kept in seconds, message times in milliseconds.
 */
#include "tickets.h"

#include "database.h"
#include "time_util.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<std::string_view, 4> kStaffAnswers = {
    "Thanks for reaching out! I've looked into this and applied a fix on our side. Could you check again?",
    "Thank you for the details. Our team is on it and we'll update you here as soon as we know more.",
    "Good question! You can change that under Full Store Settings; let me know if anything is unclear.",
    "I've escalated this to our engineers. In the meantime your store keeps working as usual.",
};

// Conversations start with the ticket; times hidden in the future are staff answers not yet due.
constexpr const char *kSummaryColumns
    = "SELECT t.id, t.subject, t.closed, "
      "COALESCE((SELECT MAX(m.created_at_ms) FROM ticket_messages m WHERE m.ticket_id = t.id "
      "AND m.created_at_ms <= ?1) / 1000, t.created_at), "
      "(SELECT m.is_admin FROM ticket_messages m WHERE m.ticket_id = t.id AND m.created_at_ms <= ?1 "
      "ORDER BY m.created_at_ms DESC, m.id DESC LIMIT 1) FROM tickets t ";

// Reads the columns of kSummaryColumns by position. Closed outranks everything; otherwise the
// author of the latest visible message decides. Column 4 is NULL when no message is visible, which
// leaves the ticket open.
TicketSummary readSummary(const Statement &row)
{
    std::string status = "open";
    if (row.integer(2) != 0) {
        status = "closed";
    } else if (!row.isNull(4) && row.integer(4) != 0) {
        status = "admin_reply";
    }
    return { row.integer(0), row.text(1), status, row.integer(3) };
}

} // namespace

std::vector<TicketSummary> listTickets(Database &db, std::int64_t accountId)
{
    Statement rows = db.prepare(std::string(kSummaryColumns) + "WHERE t.account_id = ?2");
    // The current time is bound once as ?1 and used in both subqueries, so the time and the status
    // of a ticket refer to the same instant.
    rows.bindAll(nowMillis(), accountId);
    std::vector<TicketSummary> tickets;
    while (rows.step()) {
        tickets.push_back(readSummary(rows));
    }
    // Newest activity first. The stable sort keeps tickets with the same second in the order the
    // query gave them.
    std::stable_sort(tickets.begin(), tickets.end(),
        [](const TicketSummary &a, const TicketSummary &b) { return a.updatedAt > b.updatedAt; });
    return tickets;
}

std::optional<TicketSummary> findTicket(Database &db, std::int64_t accountId, std::int64_t ticketId)
{
    Statement row = db.prepare(std::string(kSummaryColumns) + "WHERE t.account_id = ?2 AND t.id = ?3");
    row.bindAll(nowMillis(), accountId, ticketId);
    if (!row.step()) {
        return std::nullopt;
    }
    return readSummary(row);
}

// Oldest first, with the id settling equal times. The ticket's owner is not checked here; callers
// do that beforehand.
std::vector<TicketMessage> visibleMessages(Database &db, std::int64_t ticketId)
{
    Statement rows = db.prepare("SELECT id, body, is_admin, created_at_ms FROM ticket_messages "
                                "WHERE ticket_id = ? AND created_at_ms <= ? ORDER BY created_at_ms, id");
    rows.bindAll(ticketId, nowMillis());
    std::vector<TicketMessage> messages;
    while (rows.step()) {
        messages.push_back({ rows.integer(0), rows.text(1), rows.integer(2) != 0, rows.integer(3) });
    }
    return messages;
}

// Creates the ticket and its first message. A createdAt of 0 means now; another value, in seconds,
// backdates both: 1700000000 gives the message the time 1700000000000.
std::int64_t openTicket(
    Database &db, std::int64_t accountId, std::string_view subject, std::string_view message, std::int64_t createdAt)
{
    const std::int64_t at = createdAt != 0 ? createdAt : nowSeconds();
    db.execute("INSERT INTO tickets (account_id, subject, created_at) VALUES (?, ?, ?)", accountId, subject, at);
    // Must be read before addTicketMessage, whose own INSERT changes the last id.
    const std::int64_t id = db.lastInsertId();
    addTicketMessage(db, id, message, false, createdAt != 0 ? at * 1000 : nowMillis());
    return id;
}

TicketMessage addTicketMessage(
    Database &db, std::int64_t ticketId, std::string_view body, bool isAdmin, std::int64_t createdAtMillis)
{
    db.execute("INSERT INTO ticket_messages (ticket_id, body, is_admin, created_at_ms) VALUES (?, ?, ?, ?)", ticketId,
        body, isAdmin, createdAtMillis);
    // Built from the arguments and the new id, without reading the row back.
    return { db.lastInsertId(), std::string(body), isAdmin, createdAtMillis };
}

void scheduleStaffReply(Database &db, std::int64_t ticketId, double afterSeconds)
{
    const std::int64_t now = nowMillis();
    // A delay of zero or less turns answers off. A staff message dated after now is still waiting,
    // so several quick replies from the customer get one answer between them.
    if (afterSeconds <= 0
        || db.integer("SELECT 1 FROM ticket_messages WHERE ticket_id = ? AND is_admin = 1 AND created_at_ms > ?",
            ticketId, now)) {
        return;
    }
    const std::int64_t answered
        = db.integer("SELECT COUNT(*) FROM ticket_messages WHERE ticket_id = ? AND is_admin = 1", ticketId).value_or(0);
    // Walks through the answers in turn: ticket 7 starts with 7 % 4 = 3, and after one answer
    // moves on to 8 % 4 = 0. Repeated runs with the same ids give the same texts.
    const auto answer = kStaffAnswers[static_cast<std::size_t>(ticketId + answered) % kStaffAnswers.size()];
    // The delay may be fractional; 2.5 seconds is stored as 2500 ms after now.
    addTicketMessage(db, ticketId, answer, true, now + std::llround(afterSeconds * 1000.0));
}

void closeTicketFor(Database &db, std::int64_t ticketId)
{
    db.execute("UPDATE tickets SET closed = 1 WHERE id = ?", ticketId);
    // Removes answers that are not due yet. Left in place, they would appear later in the closed
    // conversation and move its last-updated time.
    db.execute("DELETE FROM ticket_messages WHERE ticket_id = ? AND created_at_ms > ?", ticketId, nowMillis());
}
