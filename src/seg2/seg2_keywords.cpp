#include "seg2_keywords.h"

#include "common/float_conv.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

bool c_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// For a number that from_chars found out of range: whether its magnitude is
// large (overflow, atof gives infinity) or small (underflow, atof gives 0).
// The decimal (or binary, for hexadecimal) exponent of the leading digit
// decides.
bool overflows(const char *first, const char *last, bool hex)
{
    // Worked cases: 1e400 has lead 1 and exponent 400, sum 401, so it overflows; 0.001e-400 has
    // lead -2, sum -402, so it underflows.
    long long lead = 0;     // position of the first nonzero digit, relative to the point
    bool seen_point = false, seen_nonzero = false;
    long long int_digits = 0, zeros_after_point = 0;
    const char *p = first;
    for (; p < last; ++p) {
        const char c = *p;
        if (c == '.') {
            seen_point = true;
            continue;
        }
        if (!(hex ? hex_digit(c) : (c >= '0' && c <= '9')))
            break;
        if (!seen_nonzero && c != '0')
            seen_nonzero = true;
        if (!seen_point && seen_nonzero)
            ++int_digits;
        if (seen_point && !seen_nonzero)
            ++zeros_after_point;
    }
    lead = int_digits > 0 ? int_digits : -zeros_after_point;
    long long exponent = 0;
    if (p < last && (*p == (hex ? 'p' : 'e') || *p == (hex ? 'P' : 'E'))) {
        ++p;
        bool negative = false;
        if (p < last && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        for (; p < last && *p >= '0' && *p <= '9'; ++p)
            if (exponent < 1000000000000LL)
                exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    // Each hexadecimal digit carries four bits of the binary exponent.
    return (hex ? lead * 4 : lead) + exponent > 0;
}

// Moves p past leading white space and one sign; true for a minus.
bool skip_space_and_sign(const char *&p)
{
    while (c_space(*p))
        ++p;
    if (*p == '+' || *p == '-')
        return *p++ == '-';
    return false;
}

} // namespace

double seg2_atof(const char *text)
{
    const char *p = text;
    const bool negative = skip_space_and_sign(p);
    // from_chars accepts a minus of its own, so without this test "+-5" would be read as -5.
    if (*p == '+' || *p == '-')
        return 0.0;  // a second sign: no number
    const char *end = p + std::strlen(p);
    bool hex = false;
    // from_chars takes hexadecimal digits without their 0x. The prefix is skipped only when a
    // digit follows; otherwise "0x" is read as the decimal 0. The tests run left to right, so none
    // looks past the terminator.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        (hex_digit(p[2]) || (p[2] == '.' && hex_digit(p[3])))) {
        hex = true;
        p += 2;
    }
    double value = 0.0;
    const std::from_chars_result r =
        std::from_chars(p, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    // On a range error from_chars leaves value unset but moves r.ptr past the number, which bounds
    // the text that overflows() scans.
    if (r.ec == std::errc::result_out_of_range)
        value = overflows(p, r.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (r.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

std::int32_t seg2_atol(const char *text)
{
    const char *p = text;
    const bool negative = skip_space_and_sign(p);
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<std::int32_t>::min())
                                     : std::numeric_limits<std::int32_t>::max();
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Clamping after each digit keeps the next multiplication well inside long long:
        // 99999999999 ends as 2147483647, and with a minus as -2147483648.
        if (value > limit)
            value = limit;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

namespace {

struct keyword {
    const char *name;
    std::size_t length;
};
// The order is tied to the switch in apply_trace_keyword, and each length must match its name,
// since it also locates the value.
constexpr keyword trace_keywords[] = {
    {"DELAY", 5}, {"DESCALING_FACTOR", 16}, {"SAMPLE_INTERVAL", 15}, {"STACK", 5}};

} // namespace

int trace_keyword(const char *text)
{
    // Every keyword of the table begins with D or S: most texts are told
    // apart by their first byte.
    if (text[0] != 'D' && text[0] != 'S')
        return -1;
    for (int k = 0; k < 4; ++k)
        if (std::strncmp(text, trace_keywords[k].name, trace_keywords[k].length) == 0)
            return k;
    return -1;
}

// For "STACK 4" the index is 3 and the value text " 4", so stack becomes 4. Text matching no
// keyword leaves info untouched.
void apply_trace_keyword(const char *text, trace_info *info)
{
    const int k = trace_keyword(text);
    if (k < 0)
        return;
    const char *value = text + trace_keywords[k].length;
    switch (k) {
    case 0: info->delay = to_float(seg2_atof(value)); break;
    case 1: info->descaling_factor = to_float(seg2_atof(value)); break;
    case 2: info->sample_interval = to_float(seg2_atof(value)); break;
    default: info->stack = seg2_atol(value); break;
    }
}
