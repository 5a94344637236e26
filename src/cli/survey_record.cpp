#include "survey_record.h"

#include "convert_plan.h"
#include "inspect.h"
#include "paths.h"
#include "printers.h"
#include "seg2_su_words.h"
#include "seg2_values.h"
#include "su/su_header_words.h"
#include "trace_reading.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace cli {

namespace {

// seg2_words numbers a record that gives no field record number by its
// place among the inputs; handed this place, such a record shows it (no
// SHOT_SEQUENCE_NUMBER is written so, nor a name's digits read so).
constexpr std::int32_t no_place = std::numeric_limits<std::int32_t>::min();

double decimal_value(const decimal &d)
{
    return static_cast<double>(d.digits) / std::pow(10.0, d.places);
}

// "2017-06-09" from a year and its day.
std::string iso_date(int year, int day_of_year)
{
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    while (month < 11 && day_of_year > lengths[month] + (month == 1 && leap ? 1 : 0)) {
        day_of_year -= lengths[month] + (month == 1 && leap ? 1 : 0);
        ++month;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month + 1, day_of_year);
    return text;
}

std::string hh_mm_ss(int h, int m, int s)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
    return text;
}

// The value of the last string of [first, end) whose keyword is `key`.
bool find_value(const file_report &r, std::size_t first, std::size_t end, std::string_view key, std::string_view *value)
{
    bool found = false;
    for (std::size_t s = first; s < end && s < r.seg2_strings.size(); ++s) {
        std::string_view keyword, v;
        split_keyword(r.text(r.seg2_strings[s]), &keyword, &v);
        if (keyword == key) {
            *value = v;
            found = true;
        }
    }
    return found;
}

// A keyword of the first trace's strings, else of the file strings (as
// seisio convert looks for it).
bool record_value(const file_report &r, std::string_view key, bool trace_only, std::string_view *value)
{
    if (!r.traces.empty() && find_value(r, r.traces[0].first_string, r.traces[0].end_string, key, value))
        return true;
    return !trace_only && find_value(r, 0, r.file_strings_end, key, value);
}

void seg2_fields(const file_report &r, survey_record &out)
{
    std::vector<seg2_trace_words> words;
    std::vector<std::string> unparsed;  // the words' own problems are convert's to say
    seg2_words(r, no_place, words, unparsed);
    for (const seg2_trace &t : r.traces)
        out.trace_samples.push_back(static_cast<std::int32_t>(t.block.nsamples));
    if (words.empty())
        return;
    const seg2_trace_words &w0 = words[0];
    if (w0.fldr == no_place)
        out.field_record_by_place = true;
    else
        out.field_record = w0.fldr;
    if (w0.have & (1u << c_sx)) {
        survey_point p;
        p.x = decimal_value(w0.coords[c_sx]);
        if (w0.have & (1u << c_sy))
            p.y = decimal_value(w0.coords[c_sy]);
        out.source = p;
    }
    for (const seg2_trace_words &w : words)
        if (w.have & (1u << c_gx)) {
            const double x = decimal_value(w.coords[c_gx]);
            out.receiver_first = out.receiver_first ? std::min(*out.receiver_first, x) : x;
            out.receiver_last = out.receiver_last ? std::max(*out.receiver_last, x) : x;
        }
    std::string_view v;
    decimal d;
    if (record_value(r, "DELAY", true, &v) && parse_decimal(v, &d))
        out.delay = decimal_value(d);
    int year = 0, day = 0, h = 0, m = 0, s = 0;
    if (record_value(r, "ACQUISITION_DATE", false, &v) && parse_acquisition_date(v, &year, &day)) {
        out.acquired = iso_date(year, day);
        if (record_value(r, "ACQUISITION_TIME", false, &v) && parse_acquisition_time(v, &h, &m, &s))
            *out.acquired += " " + hh_mm_ss(h, m, s);
    }
}

std::int64_t su_word(const std::uint8_t *header, su_byte_order order, const char *name)
{
    for (const su_header_word &w : su_header_words)
        if (std::string_view(w.name) == name)
            return su_word_int(header, w, order);
    return 0;
}

// The words of an SU trace's header that its geometry is made of, as the
// trace read hands the headers over.
struct su_geometry {
    std::int64_t sx, sy, gx, gy, scalco;
};

// What the trace read hands over, looked at trace by trace: dead and
// clipped traces, each trace's sample count, an SU trace's geometry.
struct trace_looks {
    survey_record *out;
    su_byte_order order;
    std::vector<std::int32_t> counts;
    std::vector<su_geometry> geometry;
};

void look_at_trace(void *ctx, std::int64_t index, const std::uint8_t *su_header, const float *samples,
                   std::uint32_t count)
{
    trace_looks &l = *static_cast<trace_looks *>(ctx);
    const std::int32_t trace = static_cast<std::int32_t>(index + 1);
    if (dead_trace(samples, count))
        l.out->dead_traces.push_back(trace);
    else if (clipped_trace(samples, count))
        l.out->clipped_traces.push_back(trace);
    l.counts.push_back(static_cast<std::int32_t>(count));
    if (su_header)
        l.geometry.push_back({su_word(su_header, l.order, "sx"), su_word(su_header, l.order, "sy"),
                              su_word(su_header, l.order, "gx"), su_word(su_header, l.order, "gy"),
                              su_word(su_header, l.order, "scalco")});
}

void su_fields(const file_report &r, const std::vector<su_geometry> &traces, survey_record &out)
{
    const std::size_t n = r.su_header_count();
    out.trace_samples.assign(n, r.nsamples);
    if (n == 0)
        return;
    auto first = [&](const char *name) { return su_word(r.su_first, r.order, name); };
    // fldr 0 is the word left unset.
    if (const std::int64_t fldr = first("fldr"))
        out.field_record = static_cast<std::int32_t>(fldr);
    // Coordinates times scalco: a negative one divides.
    auto scaled = [&](std::int64_t v, const su_geometry &g) {
        const std::int64_t s = g.scalco;
        return s < 0 ? double(v) / static_cast<double>(-s) : s > 0 ? double(v) * static_cast<double>(s) : double(v);
    };
    bool geometry = false;
    for (const su_geometry &g : traces)
        geometry = geometry || g.sx != 0 || g.sy != 0 || g.gx != 0 || g.gy != 0;
    if (geometry) {
        survey_point p;
        p.x = scaled(traces[0].sx, traces[0]);
        if (traces[0].sy != 0)
            p.y = scaled(traces[0].sy, traces[0]);
        out.source = p;
        for (const su_geometry &g : traces) {
            const double x = scaled(g.gx, g);
            out.receiver_first = out.receiver_first ? std::min(*out.receiver_first, x) : x;
            out.receiver_last = out.receiver_last ? std::max(*out.receiver_last, x) : x;
        }
    }
    out.delay = static_cast<double>(first("delrt")) / 1000.0;
    const std::int64_t year = first("year"), day = first("day");
    if (year > 0 && day >= 1 && day <= 366) {
        out.acquired = iso_date(static_cast<int>(year), static_cast<int>(day));
        const std::int64_t h = first("hour"), m = first("minute"), s = first("sec");
        if (h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 61)
            *out.acquired += " " + hh_mm_ss(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s));
    }
}

} // namespace

bool dead_trace(const float *v, std::size_t n)
{
    for (std::size_t i = 1; i < n; ++i)
        if (!(v[i] == v[0]))
            return false;
    return n > 0;
}

bool clipped_trace(const float *v, std::size_t n)
{
    if (n == 0)
        return false;
    // The extremes in one pass the compiler can vectorise (a NaN sample
    // is passed over).
    float lo = v[0], hi = v[0];
    for (std::size_t i = 1; i < n; ++i) {
        lo = v[i] < lo ? v[i] : lo;
        hi = v[i] > hi ? v[i] : hi;
    }
    const float peak = std::max(-lo, hi);
    if (!(peak > 0) || !std::isfinite(peak))
        return false;
    const float step = peak / 16;
    bool run_found = false;
    for (std::size_t i = 0; i < n && !run_found;) {
        if (v[i] != peak && v[i] != -peak) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && v[j] == v[i])
            ++j;
        const bool steep = (i > 0 && std::fabs(v[i] - v[i - 1]) >= step) || (j < n && std::fabs(v[i] - v[j]) >= step);
        run_found = j - i >= std::size_t(clip_run) && steep;
        i = j;
    }
    if (!run_found)
        return false;
    std::vector<float> sorted(v, v + n);
    std::sort(sorted.begin(), sorted.end());
    return std::unique(sorted.begin(), sorted.end()) - sorted.begin() >= clip_levels;
}

void examine_record(const std::string &path, bool in_folder, named_format format, survey_record &out)
{
    out.path = path;
    out.in_folder = in_folder;
    file_report r;
    inspect_options options;
    options.format = format;
    trace_looks looks{&out, su_byte_order::little, {}, {}};
    const trace_visitor each{&looks, look_at_trace};
    options.trace_read = false;
    inspect(path, options, r);
    if (r.seismic() && r.query.error == 0) {
        looks.order = r.order;
        read_traces(r, &each);
    }
    std::error_code ec;
    out.size = std::filesystem::is_regular_file(to_fs_path(path), ec) ? r.size : -1;
    const auto when = std::filesystem::last_write_time(to_fs_path(path), ec);
    out.modified = ec ? 0 : static_cast<std::int64_t>(when.time_since_epoch().count());
    if (!r.seismic()) {
        out.skipped = in_folder && skipped_in_folder(r);
        out.lines = {r.error};
        return;
    }
    out.lines = library_lines(r);
    out.readable = r.read_ok();
    if (!out.readable) {
        out.dead_traces.clear();
        out.clipped_traces.clear();
        return;
    }
    out.traces = r.ntraces;
    out.samples = r.nsamples;
    out.dt = r.dt;
    if (r.is_seg2())
        seg2_fields(r, out);
    else
        su_fields(r, looks.geometry, out);
    out.trace_samples.resize(static_cast<std::size_t>(std::max(0, out.traces)), out.samples);
    for (std::int32_t t = 0; t < out.traces; ++t)
        if (out.trace_samples[t] != out.trace_samples[0])
            out.unequal_traces = true;
}

} // namespace cli
