// What the printers of every output form share: see printers_internal.h.
#include "printers.h"
#include "printers_internal.h"

#include "paths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace cli {

std::int64_t declared_traces(const file_report &r)
{
    if (r.is_seg2())
        return r.have_file_block ? r.file_block.ntraces : 0;
    return r.has_trace_headers() ? static_cast<std::int64_t>(r.su_header_count()) : 0;
}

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
        if (r.su_header_count() > 0 && r.kind == file_kind::segy) {
            take(r.segy_samples_lo);
            take(r.segy_samples_hi);
        } else if (r.su_header_count() > 0) {
            take(r.su_ns(0));
            take(r.su_ns(r.su_header_count() - 1));
        }
    }
    return any;
}

std::map<int, std::int64_t> format_codes(const file_report &r)
{
    std::map<int, std::int64_t> codes;
    for (const seg2_trace &t : r.traces)
        ++codes[t.block.format_code];
    return codes;
}

// Uses the longest trace, or the report's own sample count when there are no traces. Printing to
// 12 significant digits and reading back drops binary noise: 3 * 0.1 is 0.30000000000000004 as a
// double, and comes back as 0.3.
double record_length(const file_report &r)
{
    std::int64_t lo = 0, hi = 0;
    const std::int64_t samples = sample_range(r, &lo, &hi) ? hi : r.nsamples;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.12g", double(samples) * float_as_decimal(r.dt));
    return std::strtod(buf, nullptr);
}

// Null keys give every column. Otherwise a repeated key repeats its column, and an unknown one is
// skipped silently, so unknown_su_word() is what detects it.
std::vector<su_column> su_columns(const std::vector<std::string> *keys)
{
    std::vector<su_column> all;
    for (const su_header_word &w : su_header_words)
        all.push_back({&w, 0, w.name});
    // A null word marks these columns for put_su_csv_row(); the index counts from 0, the name from
    // 1.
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

// The pointer is into `keys`, so it lasts only while that string does.
const char *unknown_su_word(const std::vector<std::string> &keys)
{
    const std::vector<su_column> all = su_columns(nullptr);
    for (const std::string &key : keys)
        if (std::none_of(all.begin(), all.end(), [&](const su_column &c) { return c.name == key; }))
            return key.c_str();
    return nullptr;
}

// Both results are views into `text`. "GAIN  24 dB" gives "GAIN" and "24 dB"; without a blank the
// value is empty, and with a leading blank the keyword is.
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

nlohmann::ordered_json json_problems(const file_report &r)
{
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const std::string &line : r.warnings_first)
        lines.push_back(native_to_utf8(line));
    for (const call_result *c : {&r.query, &r.read})
        for (const std::string &line : c->lines)
            lines.push_back(native_to_utf8(line));
    for (const std::string &line : r.warnings)
        lines.push_back(native_to_utf8(line));
    return lines;
}

} // namespace cli
