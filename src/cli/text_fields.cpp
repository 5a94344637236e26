#include "text_fields.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace cli {

// nlohmann-json's serializer writing into the stream: one for all the
// strings of a document, each string handed to it as a JSON value.
struct json_strings::impl {
    struct adapter : nlohmann::detail::output_adapter_protocol<char> {
        explicit adapter(out_stream &o) : out(o) {}
        void write_character(char c) override { out.put(c); }
        void write_characters(const char *s, std::size_t n) override { out.put(std::string_view(s, n)); }
        out_stream &out;
    };
    explicit impl(out_stream &o)
        : serializer(std::make_shared<adapter>(o), ' ', nlohmann::json::error_handler_t::replace)
    {
    }
    nlohmann::detail::serializer<nlohmann::json> serializer;
    nlohmann::json value = std::string();
};

json_strings::json_strings(out_stream &out) : out_(out), impl_(new impl(out)) {}

json_strings::~json_strings() { delete impl_; }

namespace {
// Printable ASCII other than the quote and the backslash stands in a JSON
// string as it is; a text of nothing else needs no escaping.
bool verbatim_in_json(std::string_view text)
{
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\')
            return false;
    }
    return true;
}
} // namespace

void json_strings::put(std::string_view utf8)
{
    if (verbatim_in_json(utf8)) {
        out_.put('"');
        out_.put(utf8);
        out_.put('"');
        return;
    }
    impl_->value.get_ref<std::string &>().assign(utf8.data(), utf8.size());
    impl_->serializer.dump(impl_->value, false, false, 0);
}

void json_strings::put_latin1(std::string_view text)
{
    if (verbatim_in_json(text)) {
        out_.put('"');
        out_.put(text);
        out_.put('"');
        return;
    }
    std::string &s = impl_->value.get_ref<std::string &>();
    s.clear();
    append_latin1_as_utf8(s, text);
    impl_->serializer.dump(impl_->value, false, false, 0);
}

void append_csv(std::string &out, std::string_view field)
{
    bool plain = true;
    for (char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            plain = false;
            break;
        }
    if (plain) {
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

void append_json_latin1(std::string &out, std::string_view text)
{
    if (verbatim_in_json(text)) {
        out += '"';
        out.append(text);
        out += '"';
        return;
    }
    std::string utf8;
    append_latin1_as_utf8(utf8, text);
    append_json_string(out, utf8);
}

void append_latin1_as_utf8(std::string &out, std::string_view text)
{
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::string latin1_to_utf8(std::string_view text)
{
    std::string s;
    s.reserve(text.size() + 8);
    append_latin1_as_utf8(s, text);
    return s;
}

} // namespace cli
