#pragma once

// A list's elements read as the JSON library's event reader (Json::sax_parse)
// reads the same text between '[' and ']': the same events with the same
// values, and false wherever that reader fails. Several times quicker on a
// long list, as it takes a text's plain characters in runs where that reader
// copies each one through a buffer of its own. Two texts fail here though
// that reader reads them: a number too small for a double (it reads zero),
// and a zero byte after the list has closed (it takes that for the end of the
// text). The caller then reads the text with that reader.

#include "json_coercion.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

template<typename Handler>
class JsonListReader
{
public:
    // The events of "[" + elements + "]".
    [[nodiscard]] static bool read(std::string_view elements, Handler &handler)
    {
        JsonListReader reader(elements, handler);
        return reader.readList();
    }

private:
    // What an open container is.
    enum class Open : char { List, Object };

    JsonListReader(std::string_view text, Handler &handler)
        : m_at(text.data())
        , m_end(text.data() + text.size())
        , m_handler(handler)
    {
    }

    bool readList()
    {
        if (!m_handler.start_array(kUnknownSize))
            return false;
        // The list the elements are framed in: it ends where the text does.
        m_open.push_back(Open::List);
        skipSpace();
        if (m_at == m_end)
            return m_handler.end_array();
        for (;;) {
            const std::size_t depth = m_open.size();
            if (!readValue())
                return false;
            // A container opened: its contents come next.
            if (m_open.size() > depth)
                continue;
            switch (closeUntilNext()) {
            case After::AnotherValue:
                continue;
            case After::TextEnd:
                return true;
            case After::Failed:
                return false;
            }
        }
    }

    // One value; a container is only opened, its contents read next.
    bool readValue()
    {
        skipSpace();
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return open(Open::Object);
        case '[':
            return open(Open::List);
        case '"':
            return readText() && m_handler.string(m_text);
        case 't':
            return readWord("true") && m_handler.boolean(true);
        case 'f':
            return readWord("false") && m_handler.boolean(false);
        case 'n':
            return readWord("null") && m_handler.null();
        default:
            return readNumber();
        }
    }

    // A container's start: closed at once when empty, else left open for
    // its contents, an object's first key read.
    bool open(Open kind)
    {
        const bool object = kind == Open::Object;
        ++m_at;
        if (!(object ? m_handler.start_object(kUnknownSize) : m_handler.start_array(kUnknownSize)))
            return false;
        skipSpace();
        if (m_at != m_end && *m_at == (object ? '}' : ']')) {
            ++m_at;
            return object ? m_handler.end_object() : m_handler.end_array();
        }
        m_open.push_back(kind);
        return !object || readKey();
    }

    // What follows a value once the containers that end there are closed.
    enum class After { AnotherValue, TextEnd, Failed };

    // After a value: closes the containers that end there, up to a comma
    // that asks for another value or the end of the text. Failed when the
    // text is not JSON or the handler stops.
    After closeUntilNext()
    {
        for (;;) {
            skipSpace();
            if (m_open.size() == 1) {
                if (m_at == m_end) {
                    m_open.pop_back();
                    return m_handler.end_array() ? After::TextEnd : After::Failed;
                }
                return *m_at++ == ',' ? After::AnotherValue : After::Failed;
            }
            if (m_at == m_end)
                return After::Failed;
            const bool object = m_open.back() == Open::Object;
            const char next = *m_at++;
            if (next == ',')
                return !object || readKey() ? After::AnotherValue : After::Failed;
            if (next != (object ? '}' : ']'))
                return After::Failed;
            m_open.pop_back();
            if (!(object ? m_handler.end_object() : m_handler.end_array()))
                return After::Failed;
        }
    }

    // A member's key and its colon.
    bool readKey()
    {
        skipSpace();
        if (m_at == m_end || *m_at != '"' || !readText() || !m_handler.key(m_text))
            return false;
        skipSpace();
        if (m_at == m_end || *m_at != ':')
            return false;
        ++m_at;
        return true;
    }

    bool readWord(std::string_view word)
    {
        if (static_cast<std::size_t>(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    // Integers as the reader takes them: negative ones signed, others
    // unsigned, and one that fits neither as a double.
    bool readNumber()
    {
        const char *start = m_at;
        if (*m_at == '-')
            ++m_at;
        if (m_at == m_end || !isDigit(*m_at))
            return false;
        if (*m_at == '0')
            ++m_at;
        else
            skipDigits();
        bool integer = true;
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            if (!readDigits())
                return false;
            integer = false;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (!readDigits())
                return false;
            integer = false;
        }
        if (integer) {
            if (*start == '-') {
                Json::number_integer_t number = 0;
                if (std::from_chars(start, m_at, number).ec == std::errc())
                    return m_handler.number_integer(number);
            } else {
                Json::number_unsigned_t number = 0;
                if (std::from_chars(start, m_at, number).ec == std::errc())
                    return m_handler.number_unsigned(number);
            }
        }
        Json::number_float_t number = 0;
        if (std::from_chars(start, m_at, number).ec != std::errc())
            return false;
        m_token.assign(start, m_at);
        return m_handler.number_float(number, m_token);
    }

    // A text from its opening quote into m_text: escapes resolved, UTF-8
    // checked as the reader checks it.
    bool readText()
    {
        ++m_at;
        m_text.clear();
        for (;;) {
            const char *run = m_at;
            while (m_at != m_end && kPlain[static_cast<unsigned char>(*m_at)])
                ++m_at;
            m_text.append(run, m_at);
            if (m_at == m_end)
                return false;
            const auto next = static_cast<unsigned char>(*m_at);
            if (next == '"') {
                ++m_at;
                return true;
            }
            if (next == '\\') {
                if (!readEscape())
                    return false;
                continue;
            }
            const std::size_t length = sequenceLength();
            if (length == 0)
                return false;
            m_text.append(m_at, length);
            m_at += length;
        }
    }

    bool readEscape()
    {
        ++m_at;
        if (m_at == m_end)
            return false;
        // The escapes of one character, and what each stands for.
        constexpr std::string_view kEscapes = "\"\\/bfnrt";
        constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
        const char kind = *m_at++;
        if (const std::size_t which = kEscapes.find(kind); which != std::string_view::npos) {
            m_text += kMeanings[which];
            return true;
        }
        if (kind != 'u')
            return false;
        char32_t point = 0;
        if (!readHex(point))
            return false;
        if (point >= 0xDC00 && point <= 0xDFFF)
            return false;
        if (point >= 0xD800 && point <= 0xDBFF) {
            // A high surrogate needs its low one, escaped, right after.
            char32_t low = 0;
            if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                return false;
            m_at += 2;
            if (!readHex(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(point);
        return true;
    }

    bool readHex(char32_t &point)
    {
        if (m_end - m_at < 4)
            return false;
        for (int i = 0; i < 4; ++i) {
            const char digit = *m_at++;
            int value = 0;
            if (digit >= '0' && digit <= '9')
                value = digit - '0';
            else if (digit >= 'a' && digit <= 'f')
                value = digit - 'a' + 10;
            else if (digit >= 'A' && digit <= 'F')
                value = digit - 'A' + 10;
            else
                return false;
            point = point * 16 + static_cast<char32_t>(value);
        }
        return true;
    }

    void appendUtf8(char32_t point)
    {
        const auto byte = [this](char32_t value) { m_text += static_cast<char>(value); };
        if (point < 0x80) {
            byte(point);
        } else if (point < 0x800) {
            byte(0xC0 | (point >> 6));
            byte(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            byte(0xE0 | (point >> 12));
            byte(0x80 | ((point >> 6) & 0x3F));
            byte(0x80 | (point & 0x3F));
        } else {
            byte(0xF0 | (point >> 18));
            byte(0x80 | ((point >> 12) & 0x3F));
            byte(0x80 | ((point >> 6) & 0x3F));
            byte(0x80 | (point & 0x3F));
        }
    }

    // The length of the well-formed UTF-8 sequence at m_at, else 0: no
    // overlong forms, no surrogates, nothing beyond U+10FFFF.
    [[nodiscard]] std::size_t sequenceLength() const
    {
        const auto at = [this](std::size_t i) { return static_cast<unsigned char>(m_at[i]); };
        const unsigned char lead = at(0);
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        std::size_t length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        } else {
            return 0;
        }
        if (static_cast<std::size_t>(m_end - m_at) < length || at(1) < low || at(1) > high)
            return 0;
        for (std::size_t i = 2; i < length; ++i) {
            if (at(i) < 0x80 || at(i) > 0xBF)
                return 0;
        }
        return length;
    }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    void skipDigits()
    {
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
    }

    bool readDigits()
    {
        const char *start = m_at;
        skipDigits();
        return m_at != start;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // What a text holds as it stands: not a quote, a backslash, a control
    // character or the start of a UTF-8 sequence.
    static constexpr std::array<bool, 256> kPlain = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c)
            plain[c] = c != '"' && c != '\\';
        return plain;
    }();

    // What the reader tells a handler of a container's size it does not know.
    static constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);

    const char *m_at;
    const char *const m_end;
    Handler &m_handler;
    std::vector<Open> m_open;
    std::string m_text;
    std::string m_token;
};
