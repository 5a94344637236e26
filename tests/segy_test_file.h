// SEG-Y files for the tests, made from a description: the textual header
// in EBCDIC or ASCII, the binary header's fields by the library's table,
// extended textual headers, and traces in any sample format and either
// byte order, each with its own sample count if asked.  The samples are
// given as doubles and must be values the format holds exactly.
#ifndef IDL_SEISIO_TESTS_SEGY_TEST_FILE_H
#define IDL_SEISIO_TESTS_SEGY_TEST_FILE_H

#include "segy/segy_binary_header.h"
#include "segy/segy_ebcdic.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace syw {

using bytes = std::vector<std::uint8_t>;

// The IBM float of a value that one has exactly (at most 21 significant
// bits, within IBM's range).
inline std::uint32_t ibm_of(double v)
{
    if (v == 0)
        return std::signbit(v) ? 0x80000000u : 0;
    const std::uint32_t sign = v < 0 ? 0x80000000u : 0;
    int e2;
    const double m = std::frexp(std::fabs(v), &e2);  // m in [0.5, 1)
    // |v| = m * 2^e2 = fraction * 16^(e16 - 64) with fraction in [1/16, 1).
    int e16 = (e2 + 3) / 4 + (e2 + 3 < 0 && (e2 + 3) % 4 ? -1 : 0);
    double fraction = std::ldexp(m, e2 - 4 * e16);
    const std::uint32_t f = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    return sign | std::uint32_t(e16 + 64) << 24 | f;
}

inline int sample_bytes(int format)
{
    switch (format) {
    case 3: case 11: return 2;
    case 6: case 9: case 12: return 8;
    case 7: case 15: return 3;
    case 8: case 16: return 1;
    default: return 4;
    }
}

inline void put(bytes &b, std::size_t at, std::uint64_t v, int width, bool big)
{
    for (int k = 0; k < width; ++k)
        b[at + std::size_t(k)] = std::uint8_t(v >> (8 * (big ? width - 1 - k : k)));
}

// The stored bits of a sample of `format`.
inline std::uint64_t sample_bits(int format, double v)
{
    switch (format) {
    case 1: return ibm_of(v);
    case 5: {
        const float f = static_cast<float>(v);
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    }
    case 6: {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        return u;
    }
    case 10: case 11: case 12: case 15: case 16:
        return static_cast<std::uint64_t>(v);
    default:
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    }
}

struct trace {
    std::vector<double> samples;
    // Bytes 115-116 of the header: -1 for the count of samples.
    int ns_word = -1;
    std::uint16_t dt_word = 0;
    std::int32_t tracl = 0;
};

struct file {
    bool big = true;
    bool ebcdic = true;
    std::string text = "C 1 CLIENT TESTS";  // the first line; lines 2 to 40 are "C 2" ... blanks
    int format = 5;
    std::int64_t samples = -1;  // binary header's count; -1: the first trace's
    std::uint16_t interval = 1000;
    int major = 1, minor = 0;
    int fixed = 0;             // fixed-length flag
    bool order_constant = false;
    // Extended textual headers: their count as the binary header gives it
    // (-1: ended by a ((SEG: EndText)) stanza) and how many are written.
    int extended = 0;
    int extended_written = 0;
    std::vector<std::pair<segy_field, std::uint64_t>> fields;  // set last, as bits
    std::vector<trace> traces;
};

inline bytes make(const file &f)
{
    const su_byte_order order = f.big ? su_byte_order::big : su_byte_order::little;
    bytes b(3600, 0);
    for (int line = 0; line < 40; ++line) {
        std::string l = line == 0 ? f.text : "C" + std::string(line + 1 < 10 ? " " : "") + std::to_string(line + 1);
        l.resize(80, ' ');
        for (int k = 0; k < 80; ++k) {
            const std::uint8_t c = std::uint8_t(l[std::size_t(k)]);
            b[std::size_t(80 * line + k)] = f.ebcdic ? segy_latin1_to_ebcdic.to[c] : c;
        }
    }
    std::uint8_t *h = b.data() + 3200;
    const std::int64_t ns = f.samples >= 0 ? f.samples : f.traces.empty() ? 0 : std::int64_t(f.traces[0].samples.size());
    segy_put_field_bits(h, segy_field::samples_per_trace, std::uint64_t(ns), order);
    segy_put_field_bits(h, segy_field::sample_interval, f.interval, order);
    segy_put_field_bits(h, segy_field::format, std::uint64_t(f.format), order);
    segy_put_field_bits(h, segy_field::major_revision, std::uint64_t(f.major), order);
    segy_put_field_bits(h, segy_field::minor_revision, std::uint64_t(f.minor), order);
    segy_put_field_bits(h, segy_field::fixed_length_traces, std::uint64_t(f.fixed), order);
    segy_put_field_bits(h, segy_field::extended_textual_headers, std::uint64_t(std::int64_t(f.extended)), order);
    if (f.order_constant)
        segy_put_field_bits(h, segy_field::byte_order, segy_byte_order_constant, order);
    for (const auto &fv : f.fields)
        segy_put_field_bits(h, fv.first, fv.second, order);
    for (int k = 0; k < f.extended_written; ++k) {
        std::string stanza(3200, ' ');
        if (f.extended < 0 && k == f.extended_written - 1)
            stanza.replace(0, 16, "((SEG: EndText))");
        for (char c : stanza)
            b.push_back(f.ebcdic ? segy_latin1_to_ebcdic.to[std::uint8_t(c)] : std::uint8_t(c));
    }
    const int width = sample_bytes(f.format);
    for (const trace &t : f.traces) {
        const std::size_t at = b.size();
        b.resize(at + 240 + t.samples.size() * std::size_t(width), 0);
        put(b, at, std::uint32_t(t.tracl), 4, f.big);
        put(b, at + 114, t.ns_word >= 0 ? std::uint64_t(t.ns_word) : t.samples.size(), 2, f.big);
        put(b, at + 116, t.dt_word, 2, f.big);
        for (std::size_t i = 0; i < t.samples.size(); ++i)
            put(b, at + 240 + i * std::size_t(width), sample_bits(f.format, t.samples[i]), width, f.big);
    }
    return b;
}

// `count` traces of `ns` samples, trace k's sample i being a value every
// format holds: (k * 7 + i) % 100.
inline std::vector<trace> ramp_traces(int count, int ns)
{
    std::vector<trace> v(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        v[std::size_t(k)].tracl = k + 1;
        for (int i = 0; i < ns; ++i)
            v[std::size_t(k)].samples.push_back((k * 7 + i) % 100);
    }
    return v;
}

} // namespace syw

#endif
