// The JSON documents: seisio headers of a SEG-2 file and the entries of an
// SU listing, written straight into the stream, and info's object of a file.
#include "printers.h"
#include "printers_internal.h"

#include "damage.h"

#include "paths.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cli {

namespace {

// A JSON number for a float, null for NaN and the infinities (JSON has
// no form for them).  Negative zero is -0.0: JSON readers take a bare -0
// for the integer 0 and lose its sign.
char *put_json_float(char *p, float v)
{
    // NaN is the one value that differs from itself. An infinity minus itself gives NaN, which
    // differs from 0, while a finite value gives exactly 0 and goes on to the number forms.
    if (v != v || v - v != 0.0f) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    if (v == 0.0f && std::signbit(v)) {
        std::memcpy(p, "-0.0", 4);
        return p + 4;
    }
    return put_float(p, v);
}

// `,"name":` for every SU header word, made once through the JSON
// escaping, each in 16 bytes so that it is copied in one move.
struct json_key {
    // Not terminated: `length` says how much of it counts, and the rest stays zero.
    char text[16];
    std::size_t length;
};

// Built on the first call and kept for the run. The entries follow su_header_words one for one, so
// put_su_json_entry can use the same index for both.
const std::vector<json_key> &su_json_keys()
{
    static const std::vector<json_key> keys = [] {
        std::vector<json_key> k;
        for (const su_header_word &w : su_header_words) {
            std::string s = ",";
            append_json_string(s, w.name);
            s += ':';
            json_key key{};
            std::memcpy(key.text, s.data(), std::min(s.size(), sizeof key.text));
            key.length = std::min(s.size(), sizeof key.text);  // the longest is 12
            k.push_back(key);
        }
        return k;
    }();
    return keys;
}

// Prints the strings from `first` up to, but not including, `end`. An empty range gives [], which
// is what a trace without strings gets.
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

// The trace entries of a report whose traces' strings were let go,
// streamed from a walk of the file: each string printed as it comes.
struct streamed_entries {
    // Depends on the walk's order: trace_block opens an entry and leaves both its array and object
    // open, string adds to that array, and the next trace_block closes them. The last entry is
    // closed by put_entries_streamed, since no callback follows it.
    streamed_entries(out_stream &o, json_strings &s) : out(o), strings(s) {}
    out_stream &out;
    json_strings &strings;
    bool in_trace = false, first_string = true;

    static void trace_block(void *ctx, const seg2_trace_block &b)
    {
        auto &e = *static_cast<streamed_entries *>(ctx);
        // With an entry open, its strings array and object are closed before the comma. For the
        // first trace there is nothing to close.
        e.out.put(e.in_trace ? "]},\n{\"trace\":" : "\n{\"trace\":");
        put_number(e.out, b.trace);
        e.out.put(",\"samples\":");
        put_number(e.out, b.nsamples);
        e.out.put(",\"format_code\":");
        put_number(e.out, b.format_code);
        e.out.put(",\"strings\":[");
        e.in_trace = true;
        e.first_string = true;
    }

    static void string(void *ctx, int trace, const char *text, std::size_t length)
    {
        auto &e = *static_cast<streamed_entries *>(ctx);
        // Trace 0 marks the file's own strings, which headers_json has already printed from the
        // report.
        if (trace == 0)
            return;
        if (!e.first_string)
            e.out.put(',');
        e.first_string = false;
        e.strings.put_latin1({text, length});
    }
};

// Walks the file again with read_flag 0 and no sample array, as query does for the headers. If the
// walk reports no trace, nothing is printed and the array that headers_json opened stays empty.
void put_entries_streamed(const file_report &r, out_stream &out, json_strings &strings)
{
    streamed_entries e(out, strings);
    seg2_visitor visitor{&e, nullptr, streamed_entries::trace_block, streamed_entries::string};
    const std::int32_t read_flag = 0;
    std::int32_t ntraces = 0, nsamples = 0, error = 0;
    float dt = 0.0f;
    // The walk's lines are the header query's, which the report holds.
    const diag_sink quiet{[](void *, const char *, std::size_t) {}, nullptr};
    seg2_walk(r.path.c_str(), &visitor, &quiet, &ntraces, &nsamples, &dt, nullptr, nullptr, &read_flag, &error);
    if (e.in_trace)
        out.put("]}");
}

// The strings of the traces that other traces repeat, as JSON arrays made
// once and copied for each repeat, up to `limit` bytes in all; past it a
// repeat's array is made again.
struct shared_arrays {
    static constexpr std::size_t limit = std::size_t(64) << 20;
    std::vector<std::string> text;  // by trace
    std::size_t bytes = 0;

    void put(out_stream &out, json_strings &strings, const file_report &r, const seg2_trace &t)
    {
        if (text.empty())
            text.resize(r.traces.size());
        // strings_of counts traces from 1. Every repeat of one trace lands on the same slot, so
        // its array is made at the first repeat and copied for the later ones.
        std::string &a = text[std::size_t(t.strings_of) - 1];
        // An empty slot means not made yet, because even a trace without strings gives "[]". The
        // limit is tested before the array is built, so the total may pass it by one array. The
        // form must stay the same as in put_json_texts, which takes over past the limit.
        if (a.empty() && bytes < limit) {
            a += '[';
            for (std::size_t s = t.first_string; s < t.end_string; ++s) {
                if (s > t.first_string)
                    a += ',';
                append_json_latin1(a, r.text(r.seg2_strings[s]));
            }
            a += ']';
            bytes += a.size();
        }
        if (a.empty())
            put_json_texts(out, strings, r, t.first_string, t.end_string);
        else
            out.put(a);
    }
};

// A call that was not run becomes null, which a reader can tell from a call that ran without
// problems: result 0 and an empty list.
nlohmann::ordered_json json_call(const call_result &c)
{
    if (!c.run)
        return nullptr;
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const std::string &line : c.lines)
        lines.push_back(native_to_utf8(line));
    return {{"result", c.error}, {"problems", lines}};
}

} // namespace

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

// The longest 64-bit value, -9223372036854775808, takes 20 characters, so 24 are enough.
void put_number(out_stream &out, std::int64_t v) { out.commit(put_int(out.room(24), v)); }

// Takes room once for the whole entry, writes through `p` and commits at the end. A longer entry
// needs su_row_room to grow with it, as nothing here checks the space left.
void put_su_json_entry(const std::uint8_t *h, std::int32_t trace, su_byte_order order, out_stream &out)
{
    const std::vector<json_key> &keys = su_json_keys();
    char *p = out.room(su_row_room);
    const char *start = trace > 1 ? ",\n{\"trace\":" : "\n{\"trace\":";
    const std::size_t n = std::strlen(start);
    std::memcpy(p, start, n);
    p = put_int(p + n, trace);
    for (int k = 0; k < su_header_word_count; ++k) {
        const su_header_word &w = su_header_words[k];
        const json_key &key = keys[std::size_t(k)];
        // Copies all 16 bytes whatever the key's length, but moves on only by the length, so the
        // value written next covers the padding.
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

// Writes the document in one pass, so the order of the puts is the order of the members. The trace
// entries come either from a new walk, when their strings were dropped, or from the report. The
// result is that of the stream's finish().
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
    put_json_texts(out, strings, r, 0, r.file_strings_end);
    out.put(",\"trace_headers\":[");
    if (r.trace_strings_dropped)
        put_entries_streamed(r, out, strings);
    shared_arrays shared;
    // The loop does not run when the strings were dropped, since the streamed entries have already
    // filled the array.
    for (std::size_t i = 0; !r.trace_strings_dropped && i < r.traces.size(); ++i) {
        const seg2_trace &t = r.traces[i];
        out.put(i ? ",\n{\"trace\":" : "\n{\"trace\":");
        put_number(out, t.block.trace);
        out.put(",\"samples\":");
        put_number(out, t.block.nsamples);
        out.put(",\"format_code\":");
        put_number(out, t.block.format_code);
        out.put(",\"strings\":");
        // A trace with strings of its own holds its own number in strings_of. Another number there
        // marks a repeat, whose array can be shared.
        if (t.strings_of != t.block.trace)
            shared.put(out, strings, r, t);
        else
            put_json_texts(out, strings, r, t.first_string, t.end_string);
        out.put('}');
    }
    out.put("\n],\"traces\":");
    put_number(out, declared_traces(r));
    out.put(",\"problems\":");
    put_json_lines(out, strings, r.query.lines);
    out.put("}\n");
    return out.finish();
}

nlohmann::ordered_json info_json(const file_report &r)
{
    nlohmann::ordered_json j;
    j["file"] = native_to_utf8(r.path);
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
    if (r.query.error == 0 && interval_known(r)) {
        j["sample_interval"] = float_as_decimal(r.dt);
        j["record_length"] = record_length(r);
    } else {
        j["sample_interval"] = nullptr;
        j["record_length"] = nullptr;
    }
    if (r.is_seg2()) {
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
    if (r.kind == file_kind::segy) {
        const bool have = r.have_segy_layout;
        j["revision"] = have ? nlohmann::ordered_json(segy_revision(r.segy)) : nlohmann::ordered_json(nullptr);
        nlohmann::ordered_json codes = nlohmann::ordered_json::array();
        if (have)
            codes.push_back({{"code", r.segy.format}, {"traces", declared_traces(r)}});
        j["format_codes"] = codes;
        j["textual_header_code"] = have ? nlohmann::ordered_json(r.segy.ebcdic ? "EBCDIC" : "ASCII")
                                        : nlohmann::ordered_json(nullptr);
        j["extended_textual_headers"] = have ? nlohmann::ordered_json(r.segy.extended_headers)
                                             : nlohmann::ordered_json(nullptr);
    }
    j["bytes"] = {{"file", r.size}, {"traces", trace_bytes(r)}};
    j["header_query"] = json_call(r.query);
    j["trace_read"] = json_call(r.read);
    nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
    for (const auto *list : {&r.warnings_first, &r.warnings})
        for (const std::string &line : *list)
            warnings.push_back(native_to_utf8(line));
    j["warnings"] = std::move(warnings);
    j["problems"] = json_problems(r);
    return j;
}

} // namespace cli
