/*
 * Reads numbers, dates and times from SEG-2 text with integer arithmetic alone. parse_decimal
 * gives digits and places, which the scaling and wholeness tests bring to a caller's unit; its
 * limit of 17 significant digits helps keep their 64-bit arithmetic in range. The date and time
 * readers split at their separators and check each field. Results are written only on success, so
 * on false the caller's variables keep what they held.
 */
#include "seg2_values.h"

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
    // Nine digits stay below 10^9, so v cannot overflow a 32-bit int; a sign or an inner blank is
    // refused as no digit.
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
    // Division truncates toward zero and r takes the sign of `digits`: -25 with n = 1 gives q = -2
    // and r = -5, and the half moves the result to -3.
    const std::int64_t q = digits / p, r = digits % p;
    if (2 * (r < 0 ? -r : r) >= p)
        return q + (digits < 0 ? -1 : 1);
    return q;
}

} // namespace

bool is_whole(const decimal &d, int places)
{
    const int extra = d.places - places;
    // Parsed digits stay below 10^17, so with more than 18 extra places only 0 can be whole; the
    // test also keeps power10 within 64 bits.
    return extra <= 0 || d.digits == 0 || (extra <= 18 && d.digits % power10(extra) == 0);
}

// Wholeness is required because scaled_int32 alone would round 12.5 to 13.
bool whole_int32(const decimal &d, std::int32_t *out) { return is_whole(d, 0) && scaled_int32(d, 0, out); }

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
        // Leading zeros do not count, though those after the point add places: 0.00025 has 2
        // significant digits and 5 places.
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
    // Makes places non-negative, as decimal requires: 1.5E+003 arrives as 15 and -2 and leaves as
    // 1500 and 0. The zeros added count toward the 17 digits, except for a value of 0.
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
        // Once past 32 bits a value can only grow, so stopping here loses no valid result and
        // keeps the product within 64 bits.
        if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
            return false;
        v *= 10;
    }
    // Beyond 18 places the quotient is under a half, so 0 is the rounded result and power10 is not
    // asked for more than 64 bits hold.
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
    // A month that is no number leaves `month` at 0, so a name that matches none is refused by the
    // range test after the loop.
    if (!small_number(mm, &month)) {
        if (mm.size() != 3)
            return false;
        for (int m = 0; m < 12; ++m) {
            bool same = true;
            // Clearing bit 0x20 turns a lower-case ASCII letter into its capital.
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
    // Adds up the full months before this one: 14/MAR/2024 gives 31 + 29 + 14 = 74.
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
            // The fraction is cut, not rounded, yet must be digits: 17.9 gives 17, while 17.x is
            // refused.
            for (char c : ss.substr(point + 1))
                if (!digit(c))
                    return false;
            ss = ss.substr(0, point);
        }
        if (ss.size() != 2 || !small_number(ss, &s))
            return false;
    }
    // Second 60 passes, as a leap second is written.
    if (h > 23 || m > 59 || s > 60)
        return false;
    *hour = h;
    *minute = m;
    *second = s;
    return true;
}

} // namespace cli
