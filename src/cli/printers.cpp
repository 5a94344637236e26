/*
 * Turns file reports into the program's text, CSV and JSON. The info functions build a whole
 * string or JSON value from a filled report, while the headers functions write to an out_stream as
 * they go and return what its finish says. SEG-2 listings come from strings already in the report:
 * the CSV needs one pass to find its columns and a second to print the rows. SU listings are
 * printed while the file is scanned: query_su passes headers to su_listing, which batches them for
 * a printing thread. That thread must be finished before anything more is written to the same
 * stream.
 */
#include "printers.h"

#include "paths.h"
#include "su/su_header_words.h"
#include "text_out.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace cli {

namespace {

// The number of traces the file declares: SEG-2's count in the file
// descriptor block, or the SU headers the scan counted.
std::int64_t declared_traces(const file_report &r)
{
    if (r.is_seg2())
        return r.have_file_block ? r.file_block.ntraces : 0;
    return r.kind == file_kind::su ? static_cast<std::int64_t>(r.su_header_count()) : 0;
}

// Sample counts of the traces read: the smallest and the largest.
bool sample_range(const file_report &r, std::int64_t *lo, std::int64_t *hi)
{
    bool any = false;
    auto take = [&](std::int64_t n) {
        *lo = any ? std::min(*lo, n) : n;
        *hi = any ? std::max(*hi, n) : n;
        any = true;
    };
    if (r.is_seg2()) {
        for (const seg2_trace &t : r.traces)
            take(t.block.nsamples);
    } else {
        for (std::size_t i = 0; i < r.su_header_count(); ++i)
            take(su_load16(r.su_header(i) + su_ns_offset, r.order));
    }
    // Without a trace, lo and hi are left as the caller set them, and the result tells it to leave
    // the range out or write null.
    return any;
}

// SEG-2 data format codes and how many traces use each, by code.
std::map<int, std::int64_t> format_codes(const file_report &r)
{
    std::map<int, std::int64_t> codes;
    for (const seg2_trace &t : r.traces)
        ++codes[t.block.format_code];
    return codes;
}

const char *code_name(int code)
{
    switch (code) {
    case 1: return "16-bit integers";
    case 2: return "32-bit integers";
    case 3: return "20-bit floating point";
    case 4: return "32-bit floats";
    case 5: return "64-bit floats";
    default: return "non-standard";
    }
}

// --------------------------------------------------------------- headers

// The keyword columns of a SEG-2 file: every keyword of the trace strings,
// in the order first seen, and each string's column.
struct keyword_columns {
    // The names are views of the report's text, not copies, so the report's strings must stay in
    // place as long as the columns are used.
    std::vector<std::string_view> names;
    std::vector<std::uint32_t> column;  // by string

    explicit keyword_columns(const file_report &r)
    {
        std::unordered_map<std::string_view, std::uint32_t> index;
        // Sized for the file's own strings too, so that a string's index serves directly; their
        // entries stay 0 and are not looked up, since the loops here cover the traces' ranges
        // only.
        column.resize(r.seg2_strings.size());
        for (const seg2_trace &t : r.traces)
            for (std::size_t s = t.first_string; s < t.end_string; ++s) {
                std::string_view keyword, value;
                split_keyword(r.text(r.seg2_strings[s]), &keyword, &value);
                // A new keyword gets the next free column, a known one keeps its own. With two
                // names so far, a third keyword is stored with 2, which equals names.size() and so
                // marks it as new; a known one has 0 or 1.
                const auto it = index.emplace(keyword, static_cast<std::uint32_t>(names.size())).first;
                if (it->second == names.size())
                    names.push_back(keyword);
                column[s] = it->second;
            }
    }

    // The values of one trace by column, the last one when a keyword
    // repeats; an empty view where the trace lacks the keyword.
    void values(const file_report &r, const seg2_trace &t, std::vector<std::string_view> &cells) const
    {
        // The caller passes the same vector for trace after trace, so this also clears the values
        // of the trace before. Without it a keyword missing here would show its neighbour's value.
        cells.assign(names.size(), std::string_view());
        for (std::size_t s = t.first_string; s < t.end_string; ++s) {
            std::string_view keyword;
            // The value is written straight into its cell, which is how a later string with the
            // same keyword replaces an earlier one.
            split_keyword(r.text(r.seg2_strings[s]), &keyword, &cells[column[s]]);
        }
    }
};

// The SEG-2 CSV: every keyword a column, or the keys asked for, in the
// order asked (a key that no trace has is an empty column).
void seg2_csv(const file_report &r, const std::vector<std::string> *keys, out_stream &out)
{
    const keyword_columns columns(r);
    std::vector<std::size_t> picked;  // the columns printed, by keyword column
    // One past the last column. A key that find does not meet gives exactly this index, so its
    // cells below come out as a bare comma and cells is not read out of range.
    const std::size_t none = columns.names.size();
    if (keys) {
        for (const std::string &key : *keys) {
            const auto it = std::find(columns.names.begin(), columns.names.end(), std::string_view(key));
            picked.push_back(static_cast<std::size_t>(it - columns.names.begin()));
        }
    } else {
        for (std::size_t c = 0; c < none; ++c)
            picked.push_back(c);
    }
    std::string line = "trace,samples,format_code";
    for (std::size_t k = 0; k < picked.size(); ++k) {
        line += ',';
        // With keys given, the heading is the key as asked, because a key no trace has is without
        // an entry in names.
        append_csv(line, keys ? std::string_view((*keys)[k]) : columns.names[picked[k]]);
    }
    line += '\n';
    out.put(line);
    std::vector<std::string_view> cells;
    for (const seg2_trace &t : r.traces) {
        line.clear();
        append_int(line, t.block.trace);
        line += ',';
        append_int(line, t.block.nsamples);
        line += ',';
        append_int(line, t.block.format_code);
        columns.values(r, t, cells);
        for (std::size_t c : picked) {
            line += ',';
            if (c < none)
                append_csv(line, cells[c]);
        }
        line += '\n';
        out.put(line);
    }
}

// Room enough for one SU header's row or entry: 94 values of at most 15
// characters, with their names.
constexpr std::size_t su_row_room = 4096;

// An SU column: a named word, or word k of unass.
struct su_column {
    const su_header_word *word;  // null for unass
    int unass;
    std::string name;
};

// Without keys, the named words in table order and then the unass words. With keys, the columns
// follow the order asked; a key given twice gives two columns and an unknown one gives none, so
// run_headers looks for unknown names with unknown_su_word first.
std::vector<su_column> su_columns(const std::vector<std::string> *keys)
{
    std::vector<su_column> all;
    for (const su_header_word &w : su_header_words)
        all.push_back({&w, 0, w.name});
    // The names count from 1 and the index from 0: unass1 is word 0.
    for (int k = 0; k < su_unass_count; ++k)
        all.push_back({nullptr, k, "unass" + std::to_string(k + 1)});
    if (!keys)
        return all;
    std::vector<su_column> picked;
    for (const std::string &key : *keys)
        for (const su_column &c : all)
            if (c.name == key)
                picked.push_back(c);
    return picked;
}

void put_su_csv_head(const std::vector<su_column> &columns, out_stream &out)
{
    std::string head = "trace";
    for (const su_column &c : columns)
        head += ',' + c.name;
    head += '\n';
    out.put(head);
}

// The CSV row of SU header h, trace `trace` (from 1).
void put_su_csv_row(const std::vector<su_column> &columns, const std::uint8_t *h, std::int32_t trace,
                    su_byte_order order, out_stream &out)
{
    char *p = put_int(out.room(su_row_room), trace);
    for (const su_column &c : columns) {
        *p++ = ',';
        if (!c.word)
            p = put_int(p, su_unass(h, c.unass, order));
        else if (c.word->type == su_word_type::float32)
            p = put_float(p, su_word_float(h, *c.word, order));
        else
            p = put_int(p, su_word_int(h, *c.word, order));
    }
    *p++ = '\n';
    out.commit(p);
}

// A JSON number for a float, null for NaN and the infinities (JSON has
// no form for them).  Negative zero is -0.0: JSON readers take a bare -0
// for the integer 0 and lose its sign.
char *put_json_float(char *p, float v)
{
    // The first test finds NaN, the one value unequal to itself. The second finds the infinities:
    // infinity minus itself is NaN, which differs from 0, while a finite value gives exactly 0.
    if (v != v || v - v != 0.0f) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    // Negative zero compares equal to 0, so only the sign bit tells the two apart.
    if (v == 0.0f && std::signbit(v)) {
        std::memcpy(p, "-0.0", 4);
        return p + 4;
    }
    return put_float(p, v);
}

// `,"name":` for every SU header word, made once through the JSON
// escaping, each in 16 bytes so that it is copied in one move.
struct json_key {
    char text[16];
    std::size_t length;
};

const std::vector<json_key> &su_json_keys()
{
    static const std::vector<json_key> keys = [] {
        std::vector<json_key> k;
        for (const su_header_word &w : su_header_words) {
            std::string s = ",";
            append_json_string(s, w.name);
            s += ':';
            json_key key{};
            // The text is the name with four characters around it, so tracl takes 9 of the 16
            // bytes. The rest stay zero, and length says how many bytes count.
            std::memcpy(key.text, s.data(), std::min(s.size(), sizeof key.text));
            key.length = std::min(s.size(), sizeof key.text);  // the longest is 12
            k.push_back(key);
        }
        return k;
    }();
    return keys;
}

// These lines may hold paths in the system's narrow form, so they are turned into UTF-8, unlike
// the strings stored in a SEG-2 file, which put_json_texts writes as Latin-1.
void put_json_lines(out_stream &out, json_strings &strings, const std::vector<std::string> &lines)
{
    out.put('[');
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k)
            out.put(',');
        strings.put(native_to_utf8(lines[k]));
    }
    out.put(']');
}

// Writes the strings from first up to but not including end. A trace's range need not begin at 0,
// so the comma is decided by comparing with first.
void put_json_texts(out_stream &out, json_strings &strings, const file_report &r, std::size_t first, std::size_t end)
{
    out.put('[');
    for (std::size_t s = first; s < end; ++s) {
        if (s > first)
            out.put(',');
        strings.put_latin1(r.text(r.seg2_strings[s]));
    }
    out.put(']');
}

// A 64-bit integer takes at most 20 characters, the sign included, so 24 are enough.
void put_number(out_stream &out, std::int64_t v) { out.commit(put_int(out.room(24), v)); }

// The JSON entry of SU header h, trace `trace` (from 1), with the comma
// before it for all but the first.
void put_su_json_entry(const std::uint8_t *h, std::int32_t trace, su_byte_order order, out_stream &out)
{
    const std::vector<json_key> &keys = su_json_keys();
    // The entry is built in place in the stream's buffer: p moves on past what is written, and
    // commit takes the final position. The entry counts as output only from then on.
    char *p = out.room(su_row_room);
    const char *start = trace > 1 ? ",\n{\"trace\":" : "\n{\"trace\":";
    const std::size_t n = std::strlen(start);
    std::memcpy(p, start, n);
    p = put_int(p + n, trace);
    for (int k = 0; k < su_header_word_count; ++k) {
        const su_header_word &w = su_header_words[k];
        const json_key &key = keys[std::size_t(k)];
        // The copy has a fixed size of 16 bytes, but p moves on by the key's real length, so the
        // value written next covers the surplus.
        std::memcpy(p, key.text, sizeof key.text);
        p += key.length;
        p = w.type == su_word_type::float32 ? put_json_float(p, su_word_float(h, w, order))
                                            : put_int(p, su_word_int(h, w, order));
    }
    std::memcpy(p, ",\"unass\":[", 10);
    p += 10;
    for (int k = 0; k < su_unass_count; ++k) {
        if (k)
            *p++ = ',';
        p = put_int(p, su_unass(h, k, order));
    }
    *p++ = ']';
    *p++ = '}';
    out.commit(p);
}

// An SU listing made while the scan runs: the scan's visitor copies each
// header into a batch, and a thread of the listing's own prints full
// batches (CSV rows or JSON entries) into the stream, whose own thread
// writes them out.  The scan's reads, the printing and the writing then go
// on side by side.  Without a thread to be had, each header is printed as
// it comes.
class su_listing {
public:
    // The thread is started in the body, not among the initializers, because run uses the mutex,
    // the condition and the queues, which are declared after thread_ and so built later.
    // std::thread throws when the system has no thread to give; threaded_ then stays false and
    // take prints directly.
    su_listing(out_stream &out, const std::vector<su_column> *columns) : out_(out), columns_(columns)
    {
        try {
            thread_ = std::thread([this] { run(); });
            threaded_ = true;
        } catch (...) {
            threaded_ = false;
        }
    }
    su_listing(const su_listing &) = delete;
    su_listing &operator=(const su_listing &) = delete;
    // Destroying a thread that is still joinable ends the program, so this covers the case of the
    // scan leaving by an exception. After a normal finish the second call returns at once.
    ~su_listing() { finish(); }

    // A static function, so that su_visitor can hold it as a plain pointer; ctx is the listing
    // that su_headers put beside it.
    static void header(void *ctx, std::int32_t trace, const std::uint8_t *h, su_byte_order order)
    {
        static_cast<su_listing *>(ctx)->take(trace, h, order);
    }

    // Prints what is left; returns once every header is in the stream.
    void finish()
    {
        if (!threaded_)
            return;
        // The partly filled batch must be queued before done_ is set: run returns once it sees
        // done_ with an empty queue, and a batch queued after that would be lost.
        hand_over();
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
        threaded_ = false;
    }

private:
    static constexpr std::size_t batch_headers = 256;
    struct batch {
        // Only the first number is kept; header k of the batch is printed as trace first + k. This
        // relies on the scan passing consecutive trace numbers.
        std::int32_t first = 0;  // the trace number of its first header
        std::size_t count = 0;
        su_byte_order order = su_byte_order::little;
        // With SU's 240-byte headers this is 61,440 bytes a batch, so the 16 batches of the pool
        // come to 983,040 bytes.
        std::uint8_t headers[batch_headers * su_header_size];
    };

    // Runs on the printing thread when there is one and on the scan's thread otherwise, so a
    // listing uses the stream from one thread at a time.
    void print(const std::uint8_t *h, std::int32_t trace, su_byte_order order)
    {
        if (columns_)
            put_su_csv_row(*columns_, h, trace, order, out_);
        else
            put_su_json_entry(h, trace, order, out_);
    }

    void take(std::int32_t trace, const std::uint8_t *h, su_byte_order order)
    {
        if (!threaded_) {
            print(h, trace, order);
            return;
        }
        if (!filling_) {
            std::unique_lock<std::mutex> lock(m_);
            // When 16 batches exist and none is free, the scan waits here until the printing
            // thread gives one back. This bounds the memory used when printing is slower than
            // reading.
            changed_.wait(lock, [this] { return !free_.empty() || made_ < pool; });
            if (!free_.empty()) {
                filling_ = std::move(free_.back());
                free_.pop_back();
            }
            lock.unlock();
            if (!filling_) {
                // Allocated after the lock is released, so the printing thread is not held up.
                // made_ needs no lock: the test above that reads it runs on this same thread.
                filling_.reset(new batch);
                ++made_;
            }
            filling_->first = trace;
            filling_->count = 0;
            filling_->order = order;
        }
        // The header is copied, so the batch does not depend on the scan's own buffer once this
        // call returns.
        std::memcpy(filling_->headers + filling_->count * su_header_size, h, su_header_size);
        // Of 600 headers, two batches of 256 are handed over here, and the remaining 88 wait in
        // filling_ until finish.
        if (++filling_->count == batch_headers)
            hand_over();
    }

    // Moving filling_ into the queue leaves it null, which is what makes the next take fetch
    // another batch. With nothing being filled the call does nothing, so finish may call it
    // whatever the count was.
    void hand_over()
    {
        if (!filling_)
            return;
        {
            std::lock_guard<std::mutex> lock(m_);
            full_.push_back(std::move(filling_));
        }
        changed_.notify_all();
    }

    // The printing thread's loop. It takes batches from the front of the queue, which keeps the
    // traces in file order, and it empties the queue before it heeds done_.
    void run()
    {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            changed_.wait(lock, [this] { return !full_.empty() || done_; });
            if (full_.empty())
                return;
            std::unique_ptr<batch> b = std::move(full_.front());
            full_.erase(full_.begin());
            // Printing happens without the lock, so the scan can go on filling and queueing
            // batches meanwhile. The batch belongs to this thread alone until it is put back in
            // free_.
            lock.unlock();
            for (std::size_t k = 0; k < b->count; ++k)
                print(b->headers + k * su_header_size, b->first + static_cast<std::int32_t>(k), b->order);
            lock.lock();
            free_.push_back(std::move(b));
            changed_.notify_all();
        }
    }

    static constexpr std::size_t pool = 16;  // batches in all, about 1 MB
    out_stream &out_;
    const std::vector<su_column> *columns_;  // null: JSON entries
    bool threaded_ = false;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<batch>> full_, free_;  // guarded by m_
    std::size_t made_ = 0;                             // written by the scan's thread only
    bool done_ = false;
    std::unique_ptr<batch> filling_;  // the scan's thread's own
};

// --------------------------------------------------------------- info

constexpr int label_width = 19;
// The width of the two leading spaces and the padded label, 21 in all, so that further lines stand
// under the first one's value.
const std::string continuation(2 + label_width, ' ');

void field(std::string &out, const char *label, const std::string &value)
{
    out += "  ";
    out += label;
    // Labels must not be longer than label_width: the subtraction is unsigned and would wrap
    // around. A label of 17 characters, such as "data format codes", is followed by 2 spaces.
    out.append(static_cast<std::size_t>(label_width) - std::string_view(label).size(), ' ');
    out += value;
    out += '\n';
}

// A stored text for a terminal: line breaks continue on the next line
// under the first, other control bytes are shown as \xHH, everything else
// is kept as stored.
std::string displayed(std::string_view text)
{
    std::string s;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Taken as unsigned, since where char is signed a byte above 0x7F would be negative, pass
        // the test for control bytes and lose its stored form.
        const unsigned char c = static_cast<unsigned char>(text[k]);
        // Of a CR LF pair the CR is dropped and the LF makes the break, so the pair gives one new
        // line and not two. A CR on its own still breaks the line below.
        if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r') {
            s += '\n';
            s += continuation;
        } else if (c < 0x20 && c != '\t') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        } else if (c == 0x7F) {
            s += "\\x7F";
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

void lines_field(std::string &out, const char *label, const std::vector<std::string> &lines)
{
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k == 0)
            field(out, label, displayed(lines[k]));
        else
            out += continuation + displayed(lines[k]) + '\n';
    }
}

// The colon stands only where problem lines follow, which call_field then prints under the
// summary.
std::string call_summary(const call_result &c)
{
    if (c.error)
        return c.lines.empty() ? "failed" : "failed:";
    return c.lines.empty() ? "ok" : "ok, with warnings:";
}

void call_field(std::string &out, const char *label, const call_result &c)
{
    field(out, label, call_summary(c));
    for (const std::string &line : c.lines)
        out += continuation + displayed(line) + '\n';
}

// Samples per trace times the interval as its shortest decimal, to 12
// digits: 1500 samples at 0.001 s give 1.5 s, not the float product.
double record_length(const file_report &r)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.12g", double(r.nsamples) * float_as_decimal(r.dt));
    return std::strtod(buf, nullptr);
}

std::string number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

std::string float_text(float v)
{
    std::string s;
    append_float(s, v);
    return s;
}

nlohmann::ordered_json json_call(const call_result &c)
{
    // A call that was not made is null in the JSON, which tells it apart from one that ran and
    // returned 0 with an empty list.
    if (!c.run)
        return nullptr;
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const std::string &line : c.lines)
        lines.push_back(native_to_utf8(line));
    return {{"result", c.error}, {"problems", lines}};
}

} // namespace

// Splits at the first run of spaces or tabs: "DELAY  0.5" gives DELAY and 0.5. Without a blank the
// value is empty, and a text that begins with one has an empty keyword. Blanks inside or after the
// value are kept. Both results are views of the text passed in.
void split_keyword(std::string_view text, std::string_view *keyword, std::string_view *value)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t end = 0;
    while (end < text.size() && !blank(text[end]))
        ++end;
    std::size_t start = end;
    while (start < text.size() && blank(text[start]))
        ++start;
    *keyword = text.substr(0, end);
    *value = text.substr(start);
}

nlohmann::ordered_json json_text(std::string_view text) { return latin1_to_utf8(text); }

// The header query's lines come first, then the trace read's. A line that both calls gave appears
// twice here.
nlohmann::ordered_json json_problems(const file_report &r)
{
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const call_result *c : {&r.query, &r.read})
        for (const std::string &line : c->lines)
            lines.push_back(native_to_utf8(line));
    return lines;
}

// Returns the first key that matches no column, or null when all match. The pointer is into the
// caller's own string, so it holds only while keys is unchanged.
const char *unknown_su_word(const std::vector<std::string> &keys)
{
    const std::vector<su_column> all = su_columns(nullptr);
    for (const std::string &key : keys)
        if (std::none_of(all.begin(), all.end(), [&](const su_column &c) { return c.name == key; }))
            return key.c_str();
    return nullptr;
}

bool headers_csv(const file_report &r, const std::vector<std::string> *keys, std::FILE *f)
{
    out_stream out(f);
    seg2_csv(r, keys, out);
    return out.finish();
}

bool su_headers(file_report &r, bool json, const std::vector<std::string> *keys, std::FILE *f)
{
    out_stream out(f);
    json_strings strings(out);
    const std::vector<su_column> columns = su_columns(keys);
    if (json) {
        out.put("{\"file\":");
        strings.put(native_to_utf8(r.path));
        out.put(",\"format\":\"SU\",\"byte_order\":");
        strings.put(byte_order_name(r));
        out.put(",\"trace_headers\":[");
    } else {
        put_su_csv_head(columns, out);
    }
    {
        // The block ends the listing's life before the stream is used again. The listing keeps
        // references to out and columns, so both are declared outside it.
        su_listing listing(out, json ? nullptr : &columns);
        query_su(r, su_visitor{&listing, su_listing::header});
        // Waits until the last header is in the stream. Without it the closing text below could
        // land in the middle of the entries.
        listing.finish();
    }
    if (json) {
        out.put("\n],\"traces\":");
        // The trace count and the problems follow the entries because they are read from the
        // report after the scan has gone through the file.
        put_number(out, r.ntraces);
        out.put(",\"problems\":");
        put_json_lines(out, strings, r.query.lines);
        out.put("}\n");
    }
    return out.finish();
}

bool headers_json(const file_report &r, std::FILE *f)
{
    out_stream out(f);
    json_strings strings(out);
    out.put("{\"file\":");
    strings.put(native_to_utf8(r.path));
    out.put(",\"format\":");
    strings.put(format_name(r));
    out.put(",\"byte_order\":");
    strings.put(byte_order_name(r));
    out.put(",\"file_strings\":");
    // The file's own strings fill seg2_strings up to file_strings_end; the traces' strings are
    // found through their own first and end indexes.
    put_json_texts(out, strings, r, 0, r.file_strings_end);
    out.put(",\"trace_headers\":[");
    for (std::size_t i = 0; i < r.traces.size(); ++i) {
        const seg2_trace &t = r.traces[i];
        out.put(i ? ",\n{\"trace\":" : "\n{\"trace\":");
        put_number(out, t.block.trace);
        out.put(",\"samples\":");
        put_number(out, t.block.nsamples);
        out.put(",\"format_code\":");
        put_number(out, t.block.format_code);
        out.put(",\"strings\":");
        put_json_texts(out, strings, r, t.first_string, t.end_string);
        out.put('}');
    }
    out.put("\n],\"traces\":");
    // This is the count the file descriptor block declares, so it can differ from the number of
    // entries listed above.
    put_number(out, declared_traces(r));
    out.put(",\"problems\":");
    put_json_lines(out, strings, r.query.lines);
    out.put("}\n");
    return out.finish();
}

std::string info_text(const file_report &r)
{
    std::string out = r.path + '\n';
    std::string format = format_name(r);
    if (r.kind == file_kind::seg2_reversed)
        format += ", big-endian (the reversed byte order)";
    else
        format += r.order == su_byte_order::little ? ", little-endian" : ", big-endian";
    if (r.is_seg2() && r.have_file_block)
        format += ", revision " + std::to_string(r.file_block.revision);
    field(out, "format", format);
    // For a SEG-2 file whose descriptor block was not read, the line is left out, since
    // declared_traces would give 0 as if the file had said so.
    if (r.is_seg2() ? r.have_file_block : true)
        field(out, "traces", std::to_string(declared_traces(r)));
    std::int64_t lo = 0, hi = 0;
    if (sample_range(r, &lo, &hi))
        field(out, "samples per trace",
              lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi));
    // The interval and the record length are shown only after a successful header query. For SU,
    // the dt stored in the first header is printed beside the interval in seconds.
    if (r.query.error == 0) {
        if (r.kind == file_kind::su && r.su_header_count() > 0)
            field(out, "sample interval",
                  float_text(r.dt) + " s (dt " +
                      std::to_string(su_load16(r.su_header(0) + su_dt_offset, r.order)) + " microseconds)");
        else
            field(out, "sample interval", float_text(r.dt) + " s");
        field(out, "record length", number(record_length(r)) + " s");
    }
    if (r.is_seg2()) {
        const auto codes = format_codes(r);
        std::vector<std::string> lines;
        for (const auto &c : codes)
            lines.push_back(std::to_string(c.first) + " (" + code_name(c.first) + "): " + std::to_string(c.second) +
                            (c.second == 1 ? " trace" : " traces"));
        if (!lines.empty())
            lines_field(out, "data format codes", lines);
    } else {
        field(out, "samples", "32-bit floats");
    }
    // Where the file's bytes are: SEG-2 blocks and strings before the first
    // trace, then the traces.
    const std::int64_t head = r.is_seg2() && !r.traces.empty() ? r.traces.front().block.offset : 0;
    const std::int64_t in_traces = trace_bytes(r);
    // Negative when the traces claim more than there is. In a file of 100,000 bytes with 4,000
    // before the first trace, traces of 95,000 leave 1,000 in none, and traces of 97,000 give
    // -1,000, printed as 1,000 more than the file holds.
    const std::int64_t rest = r.size - head - in_traces;
    std::string bytes = std::to_string(r.size) + " in the file: ";
    if (head > 0)
        bytes += std::to_string(head) + " before the first trace, ";
    bytes += std::to_string(in_traces) + " in the traces";
    if (rest > 0)
        bytes += ", " + std::to_string(rest) + " in none";
    else if (rest < 0)
        bytes += ", " + std::to_string(-rest) + " more than the file holds";
    field(out, "bytes", bytes);
    if (r.is_seg2() && r.file_strings_end > 0) {
        std::vector<std::string> texts;
        for (std::size_t s = 0; s < r.file_strings_end; ++s)
            texts.emplace_back(r.text(r.seg2_strings[s]));
        lines_field(out, "file strings", texts);
    }
    call_field(out, "header query", r.query);
    if (r.read.run)
        call_field(out, "trace read", r.read);
    else
        field(out, "trace read", "not run: the header query failed");
    return out;
}

nlohmann::ordered_json info_json(const file_report &r)
{
    nlohmann::ordered_json j;
    j["file"] = native_to_utf8(r.path);
    // A file that is neither format gets just its path, a null format and the error, so a reader
    // of the JSON must look at format before the other keys.
    if (!r.seismic()) {
        j["format"] = nullptr;
        j["error"] = native_to_utf8(r.error);
        return j;
    }
    j["format"] = format_name(r);
    j["byte_order"] = byte_order_name(r);
    j["traces"] = declared_traces(r);
    std::int64_t lo = 0, hi = 0;
    if (sample_range(r, &lo, &hi))
        j["samples_per_trace"] = {{"min", lo}, {"max", hi}};
    else
        j["samples_per_trace"] = nullptr;
    if (r.query.error == 0) {
        // The decimal form keeps the float's widening out of the document: 0.001 stays 0.001 and
        // does not become 0.0010000000474974513.
        j["sample_interval"] = float_as_decimal(r.dt);
        j["record_length"] = record_length(r);
    } else {
        j["sample_interval"] = nullptr;
        j["record_length"] = nullptr;
    }
    if (r.is_seg2()) {
        // Both branches are wrapped in the JSON type because the conditional operator needs a
        // common type for a number and null.
        j["revision"] = r.have_file_block ? nlohmann::ordered_json(r.file_block.revision) : nlohmann::ordered_json(nullptr);
        nlohmann::ordered_json codes = nlohmann::ordered_json::array();
        for (const auto &c : format_codes(r))
            codes.push_back({{"code", c.first}, {"traces", c.second}});
        j["format_codes"] = codes;
        nlohmann::ordered_json strings = nlohmann::ordered_json::array();
        for (std::size_t s = 0; s < r.file_strings_end; ++s)
            strings.push_back(json_text(r.text(r.seg2_strings[s])));
        j["file_strings"] = strings;
    }
    j["bytes"] = {{"file", r.size}, {"traces", trace_bytes(r)}};
    j["header_query"] = json_call(r.query);
    j["trace_read"] = json_call(r.read);
    j["problems"] = json_problems(r);
    return j;
}

} // namespace cli
