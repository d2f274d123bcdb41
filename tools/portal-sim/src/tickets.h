#pragma once

// Tickets and their messages. Staff answers are written ahead with a future
// time and stay hidden until it comes, so a conversation moves on its own
// without a timer thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Database;

struct TicketSummary
{
    std::int64_t id = 0;
    std::string subject;
    std::string status; // "open", "admin_reply" (staff spoke last) or "closed"
    std::int64_t updatedAt = 0;
};

struct TicketMessage
{
    std::int64_t id = 0;
    std::string body;
    bool isAdmin = false;
    std::int64_t createdAtMillis = 0;
};

[[nodiscard]] std::vector<TicketSummary> listTickets(Database &db, std::int64_t accountId);
[[nodiscard]] std::optional<TicketSummary> findTicket(Database &db, std::int64_t accountId, std::int64_t ticketId);
[[nodiscard]] std::vector<TicketMessage> visibleMessages(Database &db, std::int64_t ticketId);

std::int64_t openTicket(Database &db, std::int64_t accountId, std::string_view subject, std::string_view message,
    std::int64_t createdAt = 0);
TicketMessage addTicketMessage(
    Database &db, std::int64_t ticketId, std::string_view body, bool isAdmin, std::int64_t createdAtMillis);
// Queues one staff answer, unless one is already waiting or answers are off.
void scheduleStaffReply(Database &db, std::int64_t ticketId, double afterSeconds);
void closeTicketFor(Database &db, std::int64_t ticketId);
