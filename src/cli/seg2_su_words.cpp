#include "seg2_su_words.h"

#include "printers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cli {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// A whole number of at most 9 digits, all of `s`.
bool small_number(std::string_view s, int *out)
{
    if (s.empty() || s.size() > 9)
        return false;
    int v = 0;
    for (char c : s) {
        if (!digit(c))
            return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

std::int64_t power10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// digits / 10^n rounded half away from zero (n <= 18).
std::int64_t divide_rounded(std::int64_t digits, int n)
{
    const std::int64_t p = power10(n);
    const std::int64_t q = digits / p, r = digits % p;
    if (2 * (r < 0 ? -r : r) >= p)
        return q + (digits < 0 ? -1 : 1);
    return q;
}

// Whether `d` times 10^places is a whole number.
bool is_whole(const decimal &d, int places)
{
    const int extra = d.places - places;
    return extra <= 0 || d.digits == 0 || (extra <= 18 && d.digits % power10(extra) == 0);
}

// A whole value of `d` that fits 32 bits.
bool whole_int32(const decimal &d, std::int32_t *out) { return is_whole(d, 0) && scaled_int32(d, 0, out); }

// v times 10^n, false when its magnitude would pass 10^18.
bool times_power10(std::int64_t v, int n, std::int64_t *out)
{
    constexpr std::int64_t limit = 1000000000000000000;
    for (; n > 0; --n) {
        if (v > limit / 10 || v < -limit / 10)
            return false;
        v *= 10;
    }
    *out = v;
    return true;
}

// The keywords the words come from, and where each may stand.
enum key { k_interval, k_delay, k_channel, k_source, k_receiver, k_shot, k_date, k_time, key_count };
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
        if (*count == 3 || !parse_decimal(text.substr(i, j - i), &xyz[*count]))
            return false;
        ++*count;
        i = j;
    }
    return *count > 0;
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
        w.interval = interval_state::unparsable;
        if (!parse_decimal(value, &d))
            return true;  // refused by the caller, with its own line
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

bool parse_decimal(std::string_view text, decimal *out)
{
    text = trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t digits = 0;
    int places = 0, significant = 0, seen = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!digit(c))
            break;
        ++seen;
        if (significant > 0 || c != '0')
            ++significant;
        if (significant > 17)
            return false;
        digits = digits * 10 + (c - '0');
        if (point)
            ++places;
    }
    if (seen == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            exp_negative = text[i++] == '-';
        int exponent = 0;
        const std::size_t start = i;
        for (; i < text.size() && digit(text[i]); ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > 40)
                return false;
        }
        if (i == start)
            return false;
        places += exp_negative ? exponent : -exponent;
    }
    if (i != text.size())
        return false;
    for (; places < 0; ++places) {
        if (significant > 0 && ++significant > 17)
            return false;
        digits *= 10;
    }
    if (places > 40)
        return false;
    out->digits = negative ? -digits : digits;
    out->places = places;
    return true;
}

bool scaled_int32(const decimal &d, int places, std::int32_t *out)
{
    std::int64_t v = d.digits;
    int shift = places - d.places;  // > 0: more places than written
    for (; shift > 0; --shift) {
        if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
            return false;
        v *= 10;
    }
    if (shift < 0)
        v = -shift > 18 ? 0 : divide_rounded(v, -shift);
    if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
        return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

bool parse_acquisition_date(std::string_view text, int *year, int *day_of_year)
{
    text = trimmed(text);
    const std::size_t a = text.find('/');
    const std::size_t b = a == std::string_view::npos ? a : text.find('/', a + 1);
    if (b == std::string_view::npos)
        return false;
    const std::string_view dd = text.substr(0, a), mm = text.substr(a + 1, b - a - 1), yy = text.substr(b + 1);
    static const char *const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    int day = 0, month = 0, y = 0;
    if (!small_number(dd, &day) || yy.size() != 4 || !small_number(yy, &y) || y == 0)
        return false;
    if (!small_number(mm, &month)) {
        if (mm.size() != 3)
            return false;
        for (int m = 0; m < 12; ++m) {
            bool same = true;
            for (int c = 0; c < 3; ++c)
                same = same && (mm[c] & ~0x20) == months[m][c];
            if (same)
                month = m + 1;
        }
    }
    if (month < 1 || month > 12)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int length = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > length)
        return false;
    int before = 0;
    for (int m = 1; m < month; ++m)
        before += lengths[m - 1] + (m == 2 && leap ? 1 : 0);
    *year = y;
    *day_of_year = before + day;
    return true;
}

bool parse_acquisition_time(std::string_view text, int *hour, int *minute, int *second)
{
    text = trimmed(text);
    const std::size_t a = text.find(':');
    if (a == std::string_view::npos)
        return false;
    const std::size_t b = text.find(':', a + 1);
    const std::string_view hh = text.substr(0, a);
    const std::string_view mm = text.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
    int h = 0, m = 0, s = 0;
    if (hh.empty() || hh.size() > 2 || mm.size() != 2 || !small_number(hh, &h) || !small_number(mm, &m))
        return false;
    if (b != std::string_view::npos) {
        std::string_view ss = text.substr(b + 1);
        const std::size_t point = ss.find('.');
        if (point != std::string_view::npos) {
            for (char c : ss.substr(point + 1))
                if (!digit(c))
                    return false;
            ss = ss.substr(0, point);
        }
        if (ss.size() != 2 || !small_number(ss, &s))
            return false;
    }
    if (h > 23 || m > 59 || s > 60)
        return false;
    *hour = h;
    *minute = m;
    *second = s;
    return true;
}

bool number_in_name(const std::string &path, std::int32_t *out)
{
    std::size_t start = path.find_last_of("/\\");
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = path.rfind('.');
    if (end == std::string::npos || end < start)
        end = path.size();
    std::size_t j = end;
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
        out.push_back(w);
    }
}

} // namespace cli
