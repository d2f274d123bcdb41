#pragma once

// The events a JSON event reader gives a handler, as one text to compare:
// the JSON library's reader of "[" + elements + "]" against our reader of a
// list's elements. Header-only: the fuzz targets use it too.

#include "json_list_reader.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace json_event_log {

class Recorder
{
public:
    using string_t = Json::string_t;

    bool null() { return add("null"); }
    bool boolean(bool flag) { return add(flag ? "true" : "false"); }
    bool number_integer(Json::number_integer_t number) { return add("int " + std::to_string(number)); }
    bool number_unsigned(Json::number_unsigned_t number) { return add("unsigned " + std::to_string(number)); }
    bool number_float(Json::number_float_t number, const string_t &text)
    {
        // Exact, in hexadecimal: a value rounded otherwise shows.
        char exact[64];
        std::snprintf(exact, sizeof exact, "%a", number);
        // A number too small for a double reads as zero there and fails here.
        const std::string_view mantissa = std::string_view(text).substr(0, text.find_first_of("eE"));
        if (number == 0 && mantissa.find_first_of("123456789") != std::string_view::npos)
            m_underflow = true;
        return add("float " + std::string(exact) + " from " + text);
    }
    bool string(string_t &text) { return add("text " + Json(text).dump()); }
    bool binary(Json::binary_t &) { return add("binary"); }
    bool key(string_t &name) { return add("key " + Json(name).dump()); }
    bool start_object(std::size_t) { return add("{"); }
    bool end_object() { return add("}"); }
    bool start_array(std::size_t) { return add("["); }
    bool end_array() { return add("]"); }
    template<typename Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &)
    {
        return false;
    }

    [[nodiscard]] const std::string &log() const { return m_log; }
    [[nodiscard]] bool underflow() const { return m_underflow; }

private:
    bool add(const std::string &event)
    {
        m_log += event;
        m_log += '\n';
        return true;
    }

    std::string m_log;
    bool m_underflow = false;
};

struct Reading
{
    bool read = false;
    std::string log;
    // A number too small for a double was read, as zero.
    bool underflow = false;
};

inline Reading byLibrary(std::string_view elements)
{
    std::string framed = "[";
    framed.append(elements);
    framed += ']';
    Recorder recorder;
    const bool read = Json::sax_parse(framed, &recorder);
    return {read, recorder.log(), recorder.underflow()};
}

inline Reading byListReader(std::string_view elements)
{
    Recorder recorder;
    const bool read = JsonListReader<Recorder>::read(elements, recorder);
    return {read, recorder.log(), recorder.underflow()};
}

} // namespace json_event_log
