#include "text_out.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace cli {

void append_int(std::string &out, std::int64_t v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void append_float(std::string &out, float v)
{
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

double float_as_decimal(float v)
{
    if (!std::isfinite(v))
        return v;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    std::from_chars(buf, r.ptr, d);
    return d;
}

void append_csv(std::string &out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void append_json_string(std::string &out, std::string_view utf8)
{
    // One JSON value reused for every string of a thread: its text is
    // replaced, not allocated anew.
    thread_local nlohmann::json value = std::string();
    value.get_ref<std::string &>().assign(utf8.data(), utf8.size());
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string latin1_to_utf8(std::string_view text)
{
    std::string s;
    s.reserve(text.size() + 8);
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            s += ch;
        } else {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

bool write_out(std::FILE *f, const std::string &text)
{
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size())
        return false;
    return std::fflush(f) == 0;
}

} // namespace cli
