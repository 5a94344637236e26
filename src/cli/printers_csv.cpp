// seisio headers as CSV: a SEG-2 file's keyword columns, an SU file's
// header words.
#include "printers.h"
#include "printers_internal.h"

#include <algorithm>
#include <unordered_map>

namespace cli {

namespace {

// The keyword columns of a SEG-2 file: every keyword of the trace strings,
// in the order first seen, and each string's column.
struct keyword_columns {
    std::vector<std::string_view> names;
    std::vector<std::uint32_t> column;  // by string

    explicit keyword_columns(const file_report &r)
    {
        std::unordered_map<std::string_view, std::uint32_t> index;
        column.resize(r.seg2_strings.size());
        for (const seg2_trace &t : r.traces)
            for (std::size_t s = t.first_string; s < t.end_string; ++s) {
                std::string_view keyword, value;
                split_keyword(r.text(r.seg2_strings[s]), &keyword, &value);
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
        cells.assign(names.size(), std::string_view());
        for (std::size_t s = t.first_string; s < t.end_string; ++s) {
            std::string_view keyword;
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

bool headers_csv(const file_report &r, const std::vector<std::string> *keys, std::FILE *f)
{
    out_stream out(f);
    seg2_csv(r, keys, out);
    return out.finish();
}

} // namespace cli
