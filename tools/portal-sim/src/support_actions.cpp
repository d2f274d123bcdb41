/*
 * Answers the app's support requests: listing tickets, opening one, reading its messages, replying
 * and closing. The handlers check the form and the ownership of the ticket, leave storage to
 * tickets.cpp, and turn the results into JSON whose shape depends on the id of each ticket or
 * message. After a new ticket or a reply, a staff answer is scheduled, which shows up in later
 * requests once its time has come.
 */
#include "support_actions.h"

#include "database.h"
#include "loose_json.h"
#include "sim_state.h"
#include "tickets.h"
#include "time_util.h"

#include <array>
#include <map>

namespace {

constexpr std::size_t kMaxSubject = 150;
constexpr std::size_t kMaxMessage = 5000;

// The shape comes from the ticket's own id, so a list can mix several forms.
nlohmann::json ticketJson(const TicketSummary &ticket)
{
    const Shape shape = shapeOf(ticket.id);
    // Each row gives the words in the numeric order of Shape, which is used as the index below.
    // The keys are the statuses readSummary produces; a new status there needs a row here, since
    // at() throws for an unknown key.
    static const std::map<std::string, std::array<const char *, 3>> kStatusWords = {
        { "open", { "open", "Open", "customer-reply" } },
        { "admin_reply", { "admin_reply", "Answered", "admin-reply" } },
        { "closed", { "closed", "Resolved", "closed" } },
    };
    return { { keyFor(shape, "id", "ticket_id"), looseInteger(ticket.id, shape) },
        { keyFor(shape, "subject", "title"), ticket.subject },
        { "status", kStatusWords.at(ticket.status)[static_cast<int>(shape)] },
        { keyFor(shape, "updated_at", "last_updated"), looseDate(ticket.updatedAt, shape) } };
}

nlohmann::json messageJson(const TicketMessage &message)
{
    const Shape shape = shapeOf(message.id);
    // Messages are stored in milliseconds but reported in whole seconds: 1700000000999 becomes
    // 1700000000.
    const std::int64_t seconds = message.createdAtMillis / 1000;
    switch (shape) {
    case Shape::Canonical:
        return { { "id", message.id }, { "message", message.body }, { "is_admin", message.isAdmin },
            { "created_at", looseDate(seconds, shape) } };
    case Shape::Texts:
        return { { "id", std::to_string(message.id) }, { "content", message.body },
            { "is_admin", message.isAdmin ? "1" : "0" }, { "date", looseDate(seconds, shape) } };
    case Shape::AlternateKeys:
        // Handled by the return after the switch. This form carries no message id and gives the
        // time as a bare number.
        break;
    }
    return { { "body", message.body }, { "from_admin", message.isAdmin ? 1 : 0 }, { "timestamp", seconds } };
}

// The lookup includes the account id, so a ticket of another account gets the same 404 as one that
// does not exist. The message functions in tickets.cpp take only a ticket id, so handlers must
// come through here first.
TicketSummary ownedTicket(ActionContext &context)
{
    const auto ticket = findTicket(context.sim.db, context.accountId, context.form.id("ticket_id"));
    if (!ticket) {
        throw ActionError("Ticket not found", 404);
    }
    return *ticket;
}

nlohmann::json tickets(ActionContext &context)
{
    nlohmann::json list = nlohmann::json::array();
    for (const TicketSummary &ticket : listTickets(context.sim.db, context.accountId)) {
        list.push_back(ticketJson(ticket));
    }
    return { { "tickets", list } };
}

nlohmann::json createTicket(ActionContext &context)
{
    const std::string subject = context.form.trimmed("subject", kMaxSubject);
    const std::string message = context.form.trimmed("message", kMaxMessage);
    Database &db = context.sim.db;
    const std::int64_t id = openTicket(db, context.accountId, subject, message);
    scheduleStaffReply(db, id, context.sim.options.staffReplyAfterSeconds);
    // The lookup finds the row because it was just inserted for this account. A scheduled answer
    // lies in the future and is not counted yet, so the new ticket still reads as open.
    const nlohmann::json ticket = ticketJson(*findTicket(db, context.accountId, id));
    return shapeOf(id) == Shape::Texts ? ticket : nlohmann::json { { "ticket", ticket } };
}

nlohmann::json ticketMessages(ActionContext &context)
{
    const TicketSummary ticket = ownedTicket(context);
    nlohmann::json list = nlohmann::json::array();
    for (const TicketMessage &message : visibleMessages(context.sim.db, ticket.id)) {
        list.push_back(messageJson(message));
    }
    // The status is sent as the plain internal word, not translated by shape as in ticketJson.
    return { { "messages", list }, { "ticket_status", ticket.status } };
}

nlohmann::json replyTicket(ActionContext &context)
{
    const TicketSummary ticket = ownedTicket(context);
    const std::string text = context.form.trimmed("message", kMaxMessage);
    // Checked before anything is stored, so a closed ticket gains neither a message nor a
    // scheduled answer.
    if (ticket.status == "closed") {
        throw ActionError("This ticket is closed; please open a new ticket", 409);
    }
    Database &db = context.sim.db;
    const TicketMessage message = addTicketMessage(db, ticket.id, text, false, nowMillis());
    scheduleStaffReply(db, ticket.id, context.sim.options.staffReplyAfterSeconds);
    // A reply shaped as text fields comes back flat, without the "message" wrapper.
    const nlohmann::json echo = messageJson(message);
    return shapeOf(message.id) == Shape::Texts ? echo : nlohmann::json { { "message", echo } };
}

nlohmann::json closeTicket(ActionContext &context)
{
    // Closing a ticket that is already closed succeeds again and leaves it closed.
    closeTicketFor(context.sim.db, ownedTicket(context).id);
    return { { "message", "Ticket closed" } };
}

} // namespace

ActionTable supportActions()
{
    return {
        { "halvane_mobile_tickets", sessionAction(tickets) },
        { "halvane_mobile_create_ticket", sessionAction(createTicket) },
        { "halvane_mobile_ticket_messages", sessionAction(ticketMessages) },
        { "halvane_mobile_reply_ticket", sessionAction(replyTicket) },
        { "halvane_mobile_close_ticket", sessionAction(closeTicket) },
    };
}
