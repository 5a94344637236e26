#include "text_out.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace cli {

namespace {
constexpr std::size_t out_buffer_size = std::size_t(1) << 20;
}

// The thread that writes full buffers, one at a time, while the stream
// fills the other.
struct out_stream::writer {
    explicit writer(std::FILE *file) : f(file), spare(new char[out_buffer_size])
    {
        try {
            thread = std::thread([this] { run(); });
        } catch (...) {
            delete[] spare;
            throw;
        }
    }
    ~writer()
    {
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
        }
        changed.notify_all();
        thread.join();
        delete[] spare;
    }

    // Hands over `buf` holding n bytes and returns the buffer to fill next,
    // once the one written before is out.
    char *hand_over(char *buf, std::size_t n)
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [this] { return pending == nullptr; });
        pending = buf;
        pending_n = n;
        char *next = spare;
        spare = nullptr;
        lock.unlock();
        changed.notify_all();
        return next;
    }

    // Waits until everything handed over is written; false when a write
    // failed.
    bool drain()
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [this] { return pending == nullptr; });
        return ok;
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            changed.wait(lock, [this] { return pending != nullptr || stop; });
            if (!pending)
                return;
            char *buf = pending;
            const std::size_t n = pending_n;
            lock.unlock();
            const bool written = std::fwrite(buf, 1, n, f) == n;
            lock.lock();
            ok = ok && written;
            spare = buf;
            pending = nullptr;
            changed.notify_all();
        }
    }

    std::FILE *f;
    std::mutex m;
    std::condition_variable changed;
    char *pending = nullptr;  // the buffer being written
    std::size_t pending_n = 0;
    char *spare;              // the buffer free to fill next
    bool stop = false;
    bool ok = true;
    std::thread thread;
};

out_stream::out_stream(std::FILE *f) : f_(f), buf_(new char[out_buffer_size]) {}

out_stream::~out_stream()
{
    delete writer_;  // waits for the buffer it writes, if any
    delete[] buf_;
}

void out_stream::flush()
{
    if (!used_)
        return;
    if (!writer_) {
        // A thread can fail to start (no resources): then write here.
        try {
            writer_ = new writer(f_);
        } catch (...) {
            writer_ = nullptr;
            if (std::fwrite(buf_, 1, used_, f_) != used_)
                ok_ = false;
            used_ = 0;
            return;
        }
    }
    buf_ = writer_->hand_over(buf_, used_);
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
    while (s.size() > out_buffer_size - used_) {
        const std::size_t part = out_buffer_size - used_;
        std::memcpy(buf_ + used_, s.data(), part);
        used_ += part;
        s.remove_prefix(part);
        flush();
    }
    std::memcpy(buf_ + used_, s.data(), s.size());
    used_ += s.size();
}

bool out_stream::finish()
{
    // What is left is written here, after the writer's last buffer.
    if (writer_ && !writer_->drain())
        ok_ = false;
    if (used_ && std::fwrite(buf_, 1, used_, f_) != used_)
        ok_ = false;
    used_ = 0;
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

namespace {
// A number's shortest digits as to_chars writes them in scientific form
// ("-1.25e-04"), written out with the point where the exponent puts it.
std::string expand_scientific(const char *text, const char *end)
{
    std::string sign, digits;
    const char *p = text;
    if (p < end && *p == '-')
        sign = *p++;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    int exponent = 0;
    if (p < end)
        std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    // digits d1 d2 ... stand for d1.d2... x 10^exponent: the point goes
    // after digit exponent + 1.
    const int point = exponent + 1;
    std::string out = sign;
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits;
        out.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point), std::string::npos);
    }
    return out;
}

template <typename T>
std::string plain(T v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    if (v == 0)
        return std::signbit(v) ? "-0" : "0";
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return expand_scientific(buf, r.ptr);
}
} // namespace

std::string plain_decimal(float v) { return plain(v); }
std::string plain_decimal(double v) { return plain(v); }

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

bool write_out(std::FILE *f, const std::string &text)
{
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size())
        return false;
    return std::fflush(f) == 0;
}

} // namespace cli
