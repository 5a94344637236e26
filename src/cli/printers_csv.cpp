// seisio headers as CSV: a SEG-2 file's keyword columns, an SU file's
// header words.
#include "printers.h"
#include "printers_internal.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <unordered_map>

namespace cli {

namespace {

// The columns printed, by keyword column: every keyword, or the keys asked
// for in their order (`none` for a key that no trace has: an empty column).
std::vector<std::size_t> picked_columns(const seg2_keywords &k, const std::vector<std::string> *keys)
{
    std::vector<std::size_t> picked;
    if (keys) {
        for (const std::string &key : *keys) {
            const auto it = std::find(k.names.begin(), k.names.end(), std::string_view(key));
            picked.push_back(static_cast<std::size_t>(it - k.names.begin()));
        }
    } else {
        for (std::size_t c = 0; c < k.names.size(); ++c)
            picked.push_back(c);
    }
    return picked;
}

void put_seg2_head(const seg2_keywords &k, const std::vector<std::size_t> &picked,
                   const std::vector<std::string> *keys, out_stream &out)
{
    std::string line = "trace,samples,format_code";
    for (std::size_t i = 0; i < picked.size(); ++i) {
        line += ',';
        append_csv(line, keys ? std::string_view((*keys)[i]) : k.names[picked[i]]);
    }
    line += '\n';
    out.put(line);
}

// One trace's row: `cells` holds its values by keyword column (the last
// one when a keyword repeats, empty where the trace lacks the keyword).
void put_seg2_row(const seg2_trace_block &b, const std::vector<std::string_view> &cells,
                  const std::vector<std::size_t> &picked, std::string &line, out_stream &out)
{
    line.clear();
    append_int(line, b.trace);
    line += ',';
    append_int(line, b.nsamples);
    line += ',';
    append_int(line, b.format_code);
    for (std::size_t c : picked) {
        line += ',';
        if (c < cells.size())
            append_csv(line, cells[c]);
    }
    line += '\n';
    out.put(line);
}

// The keyword columns of a report's strings, and each string's column.  A
// trace that shares another's strings takes that trace's values, found
// once: the strings whose keyword comes last in it.
struct keyword_columns : seg2_keywords {
    std::vector<std::uint32_t> column;             // by string
    std::vector<std::vector<std::size_t>> last;  // by trace, for the traces whose strings are shared

    explicit keyword_columns(const file_report &r)
    {
        column.resize(r.seg2_strings.size());
        for (const seg2_trace &t : r.traces) {
            if (t.strings_of != t.block.trace)
                continue;  // the strings of a trace before it
            for (std::size_t s = t.first_string; s < t.end_string; ++s) {
                std::string_view keyword, value;
                split_keyword(r.text(r.seg2_strings[s]), &keyword, &value);
                column[s] = seg2_keywords::column(keyword);
            }
        }
    }

    // The values of trace t by column.
    void values(const file_report &r, const seg2_trace &t, std::vector<std::string_view> &cells)
    {
        cells.assign(names.size(), std::string_view());
        std::string_view keyword;
        if (t.strings_of == t.block.trace) {
            for (std::size_t s = t.first_string; s < t.end_string; ++s)
                split_keyword(r.text(r.seg2_strings[s]), &keyword, &cells[column[s]]);
            return;
        }
        if (last.empty())
            last.resize(r.traces.size());
        std::vector<std::size_t> &strings = last[std::size_t(t.strings_of) - 1];
        if (strings.empty() && t.first_string < t.end_string) {
            std::vector<std::size_t> at(names.size(), t.end_string);
            for (std::size_t s = t.first_string; s < t.end_string; ++s)
                at[column[s]] = s;
            for (std::size_t s : at)
                if (s < t.end_string)
                    strings.push_back(s);
        }
        for (std::size_t s : strings)
            split_keyword(r.text(r.seg2_strings[s]), &keyword, &cells[column[s]]);
    }
};

// The SEG-2 CSV from a report that holds every trace's strings.
void seg2_csv(const file_report &r, const std::vector<std::string> *keys, out_stream &out)
{
    keyword_columns columns(r);
    const std::vector<std::size_t> picked = picked_columns(columns, keys);
    put_seg2_head(columns, picked, keys, out);
    std::vector<std::string_view> cells;
    std::string line;
    for (const seg2_trace &t : r.traces) {
        columns.values(r, t, cells);
        put_seg2_row(t.block, cells, picked, line, out);
    }
}

// The SEG-2 CSV of a report whose traces' strings were let go, streamed
// from a walk of the file that prints each trace's row as its strings end,
// holding one trace's strings at a time.  The columns are the keys, or
// those the header query found as it let the strings go.
struct streamed_csv {
    explicit streamed_csv(out_stream &o) : out(o) {}
    out_stream &out;
    seg2_keywords columns;
    std::vector<std::size_t> picked;
    // The second walk: the trace being read, its string bytes, and its
    // values by column (offset and length in `bytes`).
    bool in_trace = false;
    seg2_trace_block block{};
    std::string bytes, line;
    std::vector<std::pair<std::size_t, std::size_t>> cell;
    std::vector<std::uint32_t> touched;
    std::vector<std::string_view> cells;

    void end_row()
    {
        if (!in_trace)
            return;
        for (std::size_t k = 0; k < cells.size(); ++k)
            cells[k] = cell[k].second ? std::string_view(bytes.data() + cell[k].first, cell[k].second - 1)
                                      : std::string_view();
        put_seg2_row(block, cells, picked, line, out);
        for (std::uint32_t k : touched)
            cell[k] = {0, 0};
        touched.clear();
        bytes.clear();
    }

    static void start_row(void *ctx, const seg2_trace_block &b)
    {
        auto &c = *static_cast<streamed_csv *>(ctx);
        c.end_row();
        c.in_trace = true;
        c.block = b;
    }

    static void take_value(void *ctx, int trace, const char *text, std::size_t length)
    {
        auto &c = *static_cast<streamed_csv *>(ctx);
        if (trace == 0)
            return;
        std::string_view keyword, value;
        split_keyword({text, length}, &keyword, &value);
        const auto it = c.columns.index.find(keyword);
        if (it == c.columns.index.end())
            return;  // a keyword of no column asked for
        auto &v = c.cell[it->second];
        if (v.second == 0)
            c.touched.push_back(it->second);
        v = {c.bytes.size(), value.size() + 1};  // length + 1: 0 is no value
        c.bytes.append(value);
    }
};

void seg2_csv_streamed(const file_report &r, const std::vector<std::string> *keys, const seg2_keywords *found,
                       out_stream &out)
{
    streamed_csv c(out);
    const std::int32_t read_flag = 0;
    std::int32_t ntraces = 0, nsamples = 0, error = 0;
    float dt = 0.0f;
    // The walks' lines are the header query's, which the report holds.
    const diag_sink quiet{[](void *, const char *, std::size_t) {}, nullptr};
    if (keys) {
        for (const std::string &key : *keys)
            c.columns.column(key);
    } else if (found) {
        for (std::string_view name : found->names)
            c.columns.column(name);
    }
    c.picked = picked_columns(c.columns, keys);
    put_seg2_head(c.columns, c.picked, keys, out);
    c.cell.assign(c.columns.names.size(), {0, 0});
    c.cells.resize(c.columns.names.size());
    seg2_visitor rows{&c, nullptr, streamed_csv::start_row, streamed_csv::take_value};
    seg2_walk(r.path.c_str(), &rows, &quiet, &ntraces, &nsamples, &dt, nullptr, nullptr, &read_flag, &error);
    c.end_row();
}

} // namespace

void put_su_csv_head(const std::vector<su_column> &columns, out_stream &out)
{
    std::string head = "trace";
    for (const su_column &c : columns)
        head += ',' + c.name;
    head += '\n';
    out.put(head);
}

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

std::uint32_t seg2_keywords::column(std::string_view keyword)
{
    const auto it = index.find(keyword);
    if (it != index.end())
        return it->second;
    owned.emplace_back(keyword);
    const std::uint32_t c = static_cast<std::uint32_t>(names.size());
    names.push_back(owned.back());
    index.emplace(names.back(), c);
    return c;
}

void seg2_keywords::take(void *ctx, const char *text, std::size_t length)
{
    std::string_view keyword, value;
    split_keyword({text, length}, &keyword, &value);
    static_cast<seg2_keywords *>(ctx)->column(keyword);
}

bool headers_csv(const file_report &r, const std::vector<std::string> *keys, std::FILE *f,
                 const seg2_keywords *found)
{
    out_stream out(f);
    if (r.trace_strings_dropped)
        seg2_csv_streamed(r, keys, found, out);
    else
        seg2_csv(r, keys, out);
    return out.finish();
}

} // namespace cli
