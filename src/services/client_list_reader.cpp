#include "client_list_reader.h"

#include "client_list_split.h"
#include "json_list_reader.h"
#include "portal_request.h"
#include "reply_reading.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

// The members of the list element being read. A nested value is kept as an
// empty value of its kind: a client reads nothing but the kind of a nested
// value. Each key keeps its slot from element to element, so that the
// elements of a list, which share their keys, reuse the slots' storage.
class ElementFields final : public Fields
{
public:
    // The slot of the member with that key; a repeated key's last value is
    // the member's, as in a document.
    Json &member(const std::string &key)
    {
        Slot &slot = slotFor(key);
        if (slot.element != m_element) {
            slot.element = m_element;
            m_members.push_back(&slot);
        }
        return slot.value;
    }

    // The next element begins with no members.
    void clear()
    {
        std::swap(m_members, m_previousOrder);
        m_members.clear();
        ++m_element;
    }

    [[nodiscard]] const Json *valueOf(std::string_view key) const override
    {
        // The element's own members only: an element with many keys costs
        // no more than reading them did.
        for (const Slot *slot : m_members) {
            if (slot->key == key)
                return slot->value.is_null() ? nullptr : &slot->value;
        }
        return nullptr;
    }

private:
    struct Slot
    {
        std::string key;
        Json value;
        // The element the value belongs to.
        quint64 element = 0;
    };

    Slot &slotFor(const std::string &key)
    {
        // Elements name their keys in the same order: the key the previous
        // element had in this place is the likely one.
        const std::size_t place = m_members.size();
        if (place < m_previousOrder.size() && m_previousOrder[place]->key == key)
            return *m_previousOrder[place];
        auto found = m_slots.find(key);
        if (found == m_slots.end())
            found = m_slots.emplace(key, Slot{key, Json(), 0}).first;
        return found->second;
    }

    // Node-based: the slots stay where they are as keys are added.
    std::unordered_map<std::string, Slot> m_slots;
    std::vector<Slot *> m_members;
    std::vector<Slot *> m_previousOrder;
    quint64 m_element = 1;
};

// Reads the reply as the document reader does (readJson), except for the
// elements of the list under "clients" in the reply's "data" object: each
// becomes a client as soon as it is read and never part of the document.
class ClientListHandler
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    ClientListHandler(ClientListReply &result, const Clock &clock)
        : m_result(result)
        , m_document(result.reply, false)
        , m_clock(clock)
    {
    }

    // For a text that is the list alone, as it lies at that depth in a
    // reply, with room made for the clients it is expected to hold.
    ClientListHandler(ClientListReply &result, const Clock &clock, int listDepth, qsizetype expected)
        : ClientListHandler(result, clock)
    {
        m_depth = listDepth - 1;
        m_listDepth = listDepth;
        m_listOnly = true;
        m_result.list.clients.reserve(expected);
    }

    [[nodiscard]] bool errored() const { return m_document.is_errored(); }
    // How many lists were read under "clients", and how many elements the last had.
    [[nodiscard]] int lists() const { return m_lists; }
    [[nodiscard]] qsizetype elements() const { return m_elements; }

    bool null() { return inList() ? listValue(nullptr) : outside(m_document.null()); }
    bool boolean(bool flag) { return inList() ? listValue(flag) : outside(m_document.boolean(flag)); }
    bool number_integer(number_integer_t number)
    {
        return inList() ? listValue(number) : outside(m_document.number_integer(number));
    }
    bool number_unsigned(number_unsigned_t number)
    {
        return inList() ? listValue(number) : outside(m_document.number_unsigned(number));
    }
    bool number_float(number_float_t number, const string_t &text)
    {
        return inList() ? listValue(number) : outside(m_document.number_float(number, text));
    }
    bool string(string_t &text) { return inList() ? listText(text) : outside(m_document.string(text)); }
    bool binary(binary_t &bytes) { return outside(m_document.binary(bytes)); }

    bool start_object(std::size_t size) { return start(Json::value_t::object, size); }
    bool start_array(std::size_t size) { return start(Json::value_t::array, size); }
    bool end_object() { return end(true); }
    bool end_array() { return end(false); }

    bool key(string_t &name)
    {
        if (inList()) {
            if (m_depth == m_listDepth + 1 && m_elementIsObject)
                m_member = &m_fields.member(name);
            return true;
        }
        m_next = Next::Other;
        if (m_depth == 1 && name == "data")
            m_next = Next::Data;
        else if (m_depth == 2 && m_inData && name == "clients")
            m_next = Next::Clients;
        return m_document.key(name);
    }

    template<typename Exception>
    bool parse_error(std::size_t position, const std::string &token, const Exception &error)
    {
        return m_document.parse_error(position, token, error);
    }

private:
    // What the value after the key just read is in the reply.
    enum class Next { Other, Data, Clients };

    [[nodiscard]] bool inList() const { return m_listDepth > 0; }

    // A value outside the list, read into the document.
    bool outside(bool accepted)
    {
        m_next = Next::Other;
        return accepted;
    }

    // A value inside the list: an element, a member of one, or deeper.
    template<typename Value>
    bool listValue(Value scalar)
    {
        if (m_depth == m_listDepth)
            addClient(Json(scalar));
        else if (Json *member = std::exchange(m_member, nullptr))
            *member = scalar;
        return true;
    }

    bool listText(string_t &text)
    {
        if (m_depth == m_listDepth) {
            addClient(Json(text));
        } else if (Json *member = std::exchange(m_member, nullptr)) {
            // Into the text the slot already holds: no allocation once the
            // slot has held a text this long.
            if (member->is_string())
                member->get_ref<string_t &>() = text;
            else
                *member = text;
        }
        return true;
    }

    bool start(Json::value_t kind, std::size_t size)
    {
        if (++m_depth > kMaxJsonDepth)
            return false;
        if (inList()) {
            if (m_depth == m_listDepth + 1) {
                m_elementIsObject = kind == Json::value_t::object;
                if (!m_elementIsObject)
                    addClient(Json(kind));
            } else if (Json *member = std::exchange(m_member, nullptr)) {
                *member = Json(kind);
            }
            return true;
        }
        const Next next = std::exchange(m_next, Next::Other);
        if (kind == Json::value_t::object) {
            if (m_depth == 2)
                m_inData = next == Next::Data;
            return m_document.start_object(size);
        }
        if (next == Next::Clients) {
            // A later list under the same key replaces this one, as in a document.
            m_listDepth = m_depth;
            ++m_lists;
            m_elements = 0;
            m_result.list.clients.clear();
            m_result.list.error = nullptr;
        }
        return m_document.start_array(size);
    }

    bool end(bool object)
    {
        const int depth = m_depth--;
        if (inList() && depth > m_listDepth) {
            if (depth == m_listDepth + 1 && m_elementIsObject) {
                addClient(m_fields);
                m_fields.clear();
            }
            return true;
        }
        if (m_listOnly)
            return true;
        if (inList())
            m_listDepth = 0;
        else if (depth == 2)
            m_inData = false;
        return object ? m_document.end_object() : m_document.end_array();
    }

    void addClient(const Json &element)
    {
        ++m_elements;
        if (!m_result.list.error)
            tryAdd([&] { return Client::fromJson(element, m_clock); });
    }

    void addClient(const Fields &fields)
    {
        ++m_elements;
        if (!m_result.list.error)
            tryAdd([&] { return Client::fromFields(fields, m_clock); });
    }

    template<typename Build>
    void tryAdd(Build build)
    {
        try {
            m_result.list.clients.append(build());
        } catch (...) {
            // As when a list is read from a document: the first element that
            // is not a client ends the list.
            m_result.list.error = std::current_exception();
        }
    }

    ClientListReply &m_result;
    DomBuilder m_document;
    const Clock &m_clock;
    int m_depth = 0;
    Next m_next = Next::Other;
    // Inside the reply's "data" object (among its direct members).
    bool m_inData = false;
    // The depth of the clients' list while its elements are read, else 0.
    int m_listDepth = 0;
    bool m_listOnly = false;
    int m_lists = 0;
    qsizetype m_elements = 0;
    bool m_elementIsObject = false;
    ElementFields m_fields;
    // Where the value after the key just read goes, if anywhere.
    Json *m_member = nullptr;
};

// A text read with the handler: the reply unless it is not JSON, and what
// was read under "clients".
struct PartRead
{
    std::optional<ClientListReply> reply;
    int lists = 0;
    qsizetype elements = 0;
};

// A reply's text whole, as the JSON library reads it.
PartRead readWhole(std::string_view text, const Clock &clock)
{
    ClientListReply result;
    ClientListHandler handler(result, clock);
    if (!Json::sax_parse(text.begin(), text.end(), &handler) || handler.errored())
        return {};
    return {std::move(result), handler.lists(), handler.elements()};
}

// Elements of the list, from between two places in the reply, read as the
// list alone with room made for the clients expected.
PartRead readElements(std::string_view elements, const Clock &clock, qsizetype expected)
{
    ClientListReply result;
    ClientListHandler handler(result, clock, kClientListDepth, expected);
    if (!JsonListReader<ClientListHandler>::read(elements, handler) || handler.errored())
        return {};
    return {std::move(result), handler.lists(), handler.elements()};
}

// The reply without the list's elements, and the list in two halves, the
// second half on another worker. nullopt unless every part reads and the
// list is the reply's only one: the parts then make up the same reply.
std::optional<ClientListReply> readInParts(std::string_view text, const ListSplit &split, const Clock &clock)
{
    // The first half makes room for the whole list, so the second is added
    // to it in place. A text that is not JSON can mislead the quick pass's
    // count: the room made never outgrows the text itself.
    const auto room = [&text](std::size_t elements) {
        return static_cast<qsizetype>(std::min(elements, text.size() / sizeof(Client)));
    };
    const std::string_view second = text.substr(split.comma + 1, split.close - split.comma - 1);
    auto secondHalf = QtConcurrent::run([second, &clock, expected = room(split.elements - split.elementsBefore)] {
        try {
            return std::pair(readElements(second, clock, expected), std::exception_ptr());
        } catch (...) {
            return std::pair(PartRead(), std::current_exception());
        }
    });

    // The second half reads the clock and the text too: it is waited for
    // whatever happens here.
    PartRead outside;
    PartRead firstHalf;
    std::exception_ptr failure;
    try {
        std::string rest(text.substr(0, split.open + 1));
        rest.append(text.substr(split.close));
        outside = readWhole(rest, clock);
        firstHalf = readElements(text.substr(split.open + 1, split.comma - split.open - 1), clock,
                                 room(split.elements));
    } catch (...) {
        failure = std::current_exception();
    }
    auto [secondRead, secondFailure] = secondHalf.takeResult();
    if (failure)
        std::rethrow_exception(failure);
    if (secondFailure)
        std::rethrow_exception(secondFailure);

    const bool whole = outside.reply && outside.lists == 1 && outside.elements == 0 && firstHalf.reply
                       && firstHalf.elements > 0 && secondRead.reply && secondRead.elements > 0;
    if (!whole)
        return std::nullopt;
    ClientListReply result = std::move(*outside.reply);
    result.list = std::move(firstHalf.reply->list);
    if (!result.list.error) {
        result.list.clients.append(std::move(secondRead.reply->list.clients));
        result.list.error = secondRead.reply->list.error;
    }
    return result;
}

} // namespace

std::optional<ClientListReply> readClientListInParts(std::string_view text, const Clock &clock)
{
    const std::optional<ListSplit> split = findListSplit(text);
    return split ? readInParts(text, *split, clock) : std::nullopt;
}

std::optional<ClientListReply> readClientListReply(std::string_view text, const Clock &clock,
                                                   std::size_t inPartsFrom)
{
    if (text.size() >= inPartsFrom) {
        if (std::optional<ClientListReply> read = readClientListInParts(text, clock))
            return read;
    }
    // Whole: not JSON, or a list that is not where it can be split.
    return readWhole(text, clock).reply;
}

Json decodeClientListReply(const QByteArray &body, ClientList &list, const Clock &clock, std::size_t inPartsFrom)
{
    std::optional<ClientListReply> read = readClientListReply(
        std::string_view(body.constData(), static_cast<std::size_t>(body.size())), clock, inPartsFrom);
    if (!read)
        return replyObject(std::nullopt);
    list = std::move(read->list);
    return replyObject(std::move(read->reply));
}

QList<Client> takeClients(const Json &data, ClientList list)
{
    static_cast<void>(listOf(data, "clients", true));
    if (list.error)
        std::rethrow_exception(list.error);
    return std::move(list.clients);
}
