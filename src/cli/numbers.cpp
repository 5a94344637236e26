#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace cli {

char *put_int(char *p, std::int64_t v)
{
    if (v >= 0 && v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    return std::to_chars(p, p + 24, v).ptr;
}

char *put_float(char *p, float v)
{
    if (v == 0.0f && !std::signbit(v)) {
        *p = '0';
        return p + 1;
    }
    if (std::isnan(v)) {
        std::memcpy(p, "nan", 3);
        return p + 3;
    }
    if (std::isinf(v)) {
        std::memcpy(p, v < 0 ? "-inf" : "inf", v < 0 ? 4 : 3);
        return p + (v < 0 ? 4 : 3);
    }
    return std::to_chars(p, p + 24, v).ptr;
}

void append_int(std::string &out, std::int64_t v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void append_float(std::string &out, float v)
{
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

namespace {
// A number's shortest digits as to_chars writes them in scientific form
// ("-1.25e-04"), written out with the point where the exponent puts it.
std::string expand_scientific(const char *text, const char *end)
{
    std::string sign, digits;
    const char *p = text;
    if (p < end && *p == '-')
        sign = *p++;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    int exponent = 0;
    if (p < end)
        std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    // digits d1 d2 ... stand for d1.d2... x 10^exponent: the point goes
    // after digit exponent + 1.
    const int point = exponent + 1;
    std::string out = sign;
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits;
        out.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point), std::string::npos);
    }
    return out;
}

template <typename T>
std::string plain(T v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    if (v == 0)
        return std::signbit(v) ? "-0" : "0";
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return expand_scientific(buf, r.ptr);
}
} // namespace

std::string plain_decimal(float v) { return plain(v); }
std::string plain_decimal(double v) { return plain(v); }

double float_as_decimal(float v)
{
    if (!std::isfinite(v))
        return v;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    std::from_chars(buf, r.ptr, d);
    return d;
}

std::string counted(std::int64_t n, const char *noun, const char *plural)
{
    return std::to_string(n) + ' ' + (n == 1 ? std::string(noun) : plural ? std::string(plural) : std::string(noun) + 's');
}

} // namespace cli
