#include "seg2_su_words.h"

#include "printers.h"
#include "seg2_values.h"

#include <algorithm>

namespace cli {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

bool digit(char c) { return c >= '0' && c <= '9'; }

// The keywords the words come from, and where each may stand.
enum key { k_interval, k_delay, k_channel, k_source, k_receiver, k_shot, k_date, k_time, key_count };
// In the order of enum key, as are trace_only and key_words: one k indexes all three, so a new
// keyword needs an entry at the same place in each.
constexpr const char *key_names[key_count] = {"SAMPLE_INTERVAL", "DELAY", "CHANNEL_NUMBER", "SOURCE_LOCATION",
                                              "RECEIVER_LOCATION", "SHOT_SEQUENCE_NUMBER", "ACQUISITION_DATE",
                                              "ACQUISITION_TIME"};
// The library takes SAMPLE_INTERVAL and DELAY from a trace's own strings
// only; the others may stand in the file strings for every trace.
constexpr bool trace_only[key_count] = {true, true, false, false, false, false, false, false};
constexpr const char *key_words[key_count] = {"dt", "delrt", "tracf", "sx, sy and selev", "gx, gy and gelev",
                                              "fldr", "year and day", "hour, minute and sec"};

// The strings [first, end) of the report, by keyword: the whole string
// (for messages) and its value, the last one where a keyword repeats.
struct found {
    // Both views point into the report's string_bytes, so they hold only while the report lives
    // and its strings are unchanged.
    std::string_view whole[key_count];
    std::string_view value[key_count];
    bool present[key_count] = {};
    std::size_t at[key_count] = {};  // the string's place, for the order of the lines

    // The keywords present, in the order of their strings.
    std::vector<int> in_order() const
    {
        std::vector<int> keys;
        for (int k = 0; k < key_count; ++k)
            if (present[k])
                keys.push_back(k);
        std::sort(keys.begin(), keys.end(), [&](int a, int b) { return at[a] < at[b]; });
        return keys;
    }
};

void find_keys(const file_report &r, std::size_t first, std::size_t end, found &f)
{
    for (std::size_t s = first; s < end; ++s) {
        const std::string_view text = r.text(r.seg2_strings[s]);
        std::string_view keyword, value;
        split_keyword(text, &keyword, &value);
        for (int k = 0; k < key_count; ++k)
            if (keyword == key_names[k]) {
                f.whole[k] = text;
                f.value[k] = value;
                f.present[k] = true;
                f.at[k] = s;
                break;
            }
    }
}

// A location: x, then y and z where given.
bool parse_location(std::string_view text, decimal *xyz, int *count)
{
    *count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && blank(text[i]))
            ++i;
        if (i == text.size())
            break;
        std::size_t j = i;
        while (j < text.size() && !blank(text[j]))
            ++j;
        // The count is tested first, so a fourth number is refused before xyz[3] could be written.
        // On failure xyz and count may be partly filled, so the caller must look at the result
        // before using them.
        if (*count == 3 || !parse_decimal(text.substr(i, j - i), &xyz[*count]))
            return false;
        ++*count;
        i = j;
    }
    return *count > 0;
}

// Seconds written as a decimal, in microseconds: the double nearest the
// value where digits and the power of ten are exact in doubles.
double microseconds_of(const decimal &d)
{
    const int places = d.places - 6;
    double power = 1;  // exact up to 10^22
    for (int k = 0; k < (places < 0 ? -places : places); ++k)
        power *= 10;
    const double digits = static_cast<double>(d.digits);
    return places <= 0 ? digits * power : digits / power;
}

// Sets the words of keyword k from `value` into w; false (the words left
// 0) when it does not parse.
bool apply(int k, std::string_view value, seg2_trace_words &w)
{
    decimal d;
    std::int32_t v = 0;
    switch (k) {
    case k_interval: {
        // Seconds to whole microseconds, exactly.
        w.dt = 0;
        w.interval_us = 0;
        w.interval = interval_state::unparsable;
        w.interval_text = std::string(value);
        if (!parse_decimal(value, &d))
            return true;  // refused by the caller, with its own line
        w.interval_us = microseconds_of(d);
        if (!scaled_int32(d, 6, &v) || v < 1 || v > 65535)
            w.interval = interval_state::out_of_range;
        else if (!is_whole(d, 6))
            w.interval = interval_state::not_whole;
        else {
            w.interval = interval_state::ok;
            w.dt = static_cast<std::uint16_t>(v);
        }
        return true;
    }
    case k_delay: {
        // Seconds to whole milliseconds.
        w.delrt = 0;
        if (!parse_decimal(value, &d) || !scaled_int32(d, 3, &v) || v < -32768 || v > 32767)
            return false;
        w.delrt = static_cast<std::int16_t>(v);
        return true;
    }
    case k_channel:
        if (!parse_decimal(value, &d) || !whole_int32(d, &v)) {
            w.tracf = 0;
            return false;
        }
        w.tracf = v;
        return true;
    case k_shot:
        if (!parse_decimal(value, &d) || !whole_int32(d, &v)) {
            w.fldr = 0;
            return false;
        }
        w.fldr = v;
        return true;
    case k_source:
    case k_receiver: {
        const int base = k == k_source ? c_sx : c_gx;
        decimal xyz[3];
        int n = 0;
        const bool ok = parse_location(value, xyz, &n);
        for (int c = 0; c < 3; ++c) {
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << (base + c));
            if (ok && c < n) {
                w.coords[base + c] = xyz[c];
                w.have |= bit;
            } else {
                w.coords[base + c] = decimal();
                w.have &= static_cast<std::uint8_t>(~bit);
            }
        }
        return ok;
    }
    case k_date: {
        int year = 0, day = 0;
        const bool ok = parse_acquisition_date(value, &year, &day);
        w.year = static_cast<std::int16_t>(ok ? year : 0);
        w.day = static_cast<std::int16_t>(ok ? day : 0);
        return ok;
    }
    case k_time: {
        int h = 0, m = 0, s = 0;
        const bool ok = parse_acquisition_time(value, &h, &m, &s);
        w.hour = static_cast<std::int16_t>(ok ? h : 0);
        w.minute = static_cast<std::int16_t>(ok ? m : 0);
        w.sec = static_cast<std::int16_t>(ok ? s : 0);
        return ok;
    }
    default: return true;
    }
}

std::string not_parsed(const std::string &where, std::string_view whole, int k)
{
    return where + ": \"" + std::string(whole) + "\" cannot be read into " + key_words[k] + "; left 0";
}

} // namespace

bool number_in_name(const std::string &path, std::int32_t *out)
{
    std::size_t start = path.find_last_of("/\\");
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = path.rfind('.');
    // A point before the name belongs to a folder, as in run.1/shot5, and starts no extension.
    if (end == std::string::npos || end < start)
        end = path.size();
    std::size_t j = end;
    // For a/shot_0012b.dat the scan backs over b, then over 0012, and the result is 12.
    while (j > start && !digit(path[j - 1]))
        --j;
    std::size_t i = j;
    while (i > start && digit(path[i - 1]))
        --i;
    if (i == j)
        return false;
    decimal d;
    return parse_decimal(std::string_view(path).substr(i, j - i), &d) && whole_int32(d, out);
}

void seg2_words(const file_report &r, std::int32_t position, std::vector<seg2_trace_words> &out,
                std::vector<std::string> &lines)
{
    // What the file strings give every trace.
    seg2_trace_words base;
    // A SHOT_SEQUENCE_NUMBER applied later overrides either value; one that cannot be read puts 0
    // there, with no return to the name or the position.
    if (!number_in_name(r.path, &base.fldr))
        base.fldr = position;
    found file;
    find_keys(r, 0, r.file_strings_end, file);
    for (int k : file.in_order())
        if (!trace_only[k] && !apply(k, file.value[k], base))
            lines.push_back(not_parsed(r.path + " (file string)", file.whole[k], k));

    for (std::size_t i = 0; i < r.traces.size(); ++i) {
        const seg2_trace &t = r.traces[i];
        seg2_trace_words w = base;
        w.tracr = t.block.trace;
        w.tracf = w.tracr;
        w.ns = t.block.nsamples;
        // Setting tracf to the trace number has covered the file's value, so it is applied again.
        // A failure already has its line from the file strings, so the result is ignored here.
        if (file.present[k_channel])
            apply(k_channel, file.value[k_channel], w);
        found own;
        find_keys(r, t.first_string, t.end_string, own);
        const std::string where = r.path + " trace " + std::to_string(t.block.trace);
        for (int k : own.in_order())
            if (!apply(k, own.value[k], w))
                lines.push_back(not_parsed(where, own.whole[k], k));
        // Receiver x minus source x, in whole units.
        if ((w.have & (1u << c_sx)) && (w.have & (1u << c_gx))) {
            const decimal &s = w.coords[c_sx], &g = w.coords[c_gx];
            // Both are brought to the larger number of places so that the subtraction is exact and
            // only the difference is rounded: 112.25 - 100.5 becomes 11225 - 10050 = 1175 with 2
            // places, which gives 12.
            const int places = s.places > g.places ? s.places : g.places;
            std::int64_t gd = 0, sd = 0;
            const bool aligned = times_power10(g.digits, places - g.places, &gd) &&
                                 times_power10(s.digits, places - s.places, &sd);
            const decimal diff{gd - sd, places};
            if (!aligned || !scaled_int32(diff, 0, &w.offset)) {
                w.offset = 0;
                lines.push_back(where + ": the offset from SOURCE_LOCATION to RECEIVER_LOCATION does not fit; "
                                        "offset left 0");
            }
        }
        // Added even when the interval is refused, so `out` gains one entry for each trace, in the
        // report's order.
        out.push_back(w);
    }
}

} // namespace cli
