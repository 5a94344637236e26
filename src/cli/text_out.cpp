#include "text_out.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace cli {

namespace {
constexpr std::size_t out_buffer_size = std::size_t(1) << 20;
}

out_stream::out_stream(std::FILE *f) : f_(f), buf_(new char[out_buffer_size]) {}

out_stream::~out_stream() { delete[] buf_; }

void out_stream::flush()
{
    if (used_ && std::fwrite(buf_, 1, used_, f_) != used_)
        ok_ = false;
    used_ = 0;
}

char *out_stream::room(std::size_t n)
{
    if (out_buffer_size - used_ < n)
        flush();
    return buf_ + used_;
}

void out_stream::put(std::string_view s)
{
    if (s.size() > out_buffer_size / 2) {
        flush();
        if (std::fwrite(s.data(), 1, s.size(), f_) != s.size())
            ok_ = false;
        return;
    }
    char *p = room(s.size());
    std::memcpy(p, s.data(), s.size());
    used_ += s.size();
}

bool out_stream::finish()
{
    flush();
    if (std::fflush(f_) != 0)
        ok_ = false;
    return ok_;
}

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

json_strings::json_strings(out_stream &out) : impl_(new impl(out)) {}

json_strings::~json_strings() { delete impl_; }

void json_strings::put(std::string_view utf8)
{
    impl_->value.get_ref<std::string &>().assign(utf8.data(), utf8.size());
    impl_->serializer.dump(impl_->value, false, false, 0);
}

void json_strings::put_latin1(std::string_view text)
{
    std::string &s = impl_->value.get_ref<std::string &>();
    s.clear();
    append_latin1_as_utf8(s, text);
    impl_->serializer.dump(impl_->value, false, false, 0);
}

char *put_int(char *p, std::int64_t v)
{
    if (v >= 0 && v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    return std::to_chars(p, p + 24, v).ptr;
}

char *put_float(char *p, float v)
{
    if (v == 0.0f && !std::signbit(v)) {
        *p = '0';
        return p + 1;
    }
    if (std::isnan(v)) {
        std::memcpy(p, "nan", 3);
        return p + 3;
    }
    if (std::isinf(v)) {
        std::memcpy(p, v < 0 ? "-inf" : "inf", v < 0 ? 4 : 3);
        return p + (v < 0 ? 4 : 3);
    }
    return std::to_chars(p, p + 24, v).ptr;
}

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

bool write_out(std::FILE *f, const std::string &text)
{
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size())
        return false;
    return std::fflush(f) == 0;
}

} // namespace cli
