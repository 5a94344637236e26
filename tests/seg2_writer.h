// A small SEG-2 writer for the tests: it lays files out as recorders do
// (file descriptor block, trace pointers, file strings, then each trace's
// descriptor block and data block), and lets a test spoil any field.
#ifndef IDL_SEISIO_TESTS_SEG2_WRITER_H
#define IDL_SEISIO_TESTS_SEG2_WRITER_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace seg2w {

using bytes = std::vector<std::uint8_t>;

inline void put16(bytes &b, std::size_t at, std::uint16_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
inline void put32(bytes &b, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + k] = std::uint8_t(v >> (8 * k));
}
inline void append16(bytes &b, std::uint16_t v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); }
inline void append32(bytes &b, std::uint32_t v) { for (int k = 0; k < 4; ++k) b.push_back(std::uint8_t(v >> (8 * k))); }
inline void append64(bytes &b, std::uint64_t v) { for (int k = 0; k < 8; ++k) b.push_back(std::uint8_t(v >> (8 * k))); }

// Data blocks, little-endian, one encoder per data format code.
inline bytes encode_int16(const std::vector<std::int16_t> &v)
{
    bytes b;
    for (auto x : v) append16(b, std::uint16_t(x));
    return b;
}
inline bytes encode_int32(const std::vector<std::int32_t> &v)
{
    bytes b;
    for (auto x : v) append32(b, std::uint32_t(x));
    return b;
}
inline bytes encode_float32(const std::vector<float> &v)
{
    bytes b;
    for (auto x : v) { std::uint32_t u; std::memcpy(&u, &x, 4); append32(b, u); }
    return b;
}
inline bytes encode_float64(const std::vector<double> &v)
{
    bytes b;
    for (auto x : v) { std::uint64_t u; std::memcpy(&u, &x, 8); append64(b, u); }
    return b;
}
// 20-bit packing from explicit exponents (0..15) and 16-bit mantissas,
// groups of four samples in five words.
inline bytes encode_20bit_raw(const std::vector<int> &exponents, const std::vector<std::uint16_t> &mantissas)
{
    if (exponents.size() != mantissas.size() || exponents.size() % 4)
        throw std::invalid_argument("20-bit samples come in groups of four");
    bytes b;
    for (std::size_t g = 0; g < exponents.size(); g += 4) {
        std::uint16_t e = 0;
        for (int k = 0; k < 4; ++k) e |= std::uint16_t((exponents[g + k] & 15) << (4 * k));
        append16(b, e);
        for (int k = 0; k < 4; ++k) append16(b, mantissas[g + k]);
    }
    return b;
}
// 20-bit packing of integer values, each with the smallest exponent that
// holds it exactly; values that no exponent holds are refused.
inline bytes encode_20bit(const std::vector<std::int32_t> &v)
{
    std::vector<int> e;
    std::vector<std::uint16_t> m;
    for (auto x : v) {
        int k = 0;
        while (k < 16 && (x % (1 << k) != 0 || x / (1 << k) > 32767 || x / (1 << k) < -32768))
            ++k;
        if (k == 16)
            throw std::invalid_argument("value not representable in 20 bits");
        e.push_back(k);
        m.push_back(std::uint16_t(std::int16_t(x / (1 << k))));
    }
    return encode_20bit_raw(e, m);
}

struct trace {
    std::vector<std::string> strings;  // e.g. "SAMPLE_INTERVAL 0.00025"
    std::int8_t code = 4;              // data format code
    std::uint32_t nsamples = 0;        // as the descriptor block states it
    bytes data;                        // the data block as stored
    std::uint16_t id = 0x4422;
    int block_size = -1;               // B; -1: what the strings need, rounded up to 4
};

struct file {
    std::uint16_t id = 0x3A55;
    int pointer_bytes = -1;            // M; -1: 4 per trace
    int ntraces = -1;                  // N; -1: the number of traces given
    std::int8_t terminator = 1;        // T
    std::vector<std::string> strings;  // file descriptor strings
    std::vector<trace> traces;
};

// A string entry: length L (text + 3), the text, then T terminator bytes.
inline void append_string(bytes &b, const std::string &s, int T)
{
    append16(b, std::uint16_t(s.size() + 3));
    b.insert(b.end(), s.begin(), s.end());
    for (int k = 0; k < T; ++k) b.push_back(0);
}

struct built {
    bytes data;
    std::vector<std::size_t> trace_offsets;  // each trace descriptor block
    std::vector<std::size_t> data_offsets;   // each data block
};

inline built build(const file &f)
{
    built out;
    bytes &b = out.data;
    const std::size_t n = f.traces.size();
    const int M = f.pointer_bytes >= 0 ? f.pointer_bytes : int(4 * n);
    b.assign(32 + std::size_t(M), 0);
    put16(b, 0, f.id);
    put16(b, 2, 1);
    put16(b, 4, std::uint16_t(M));
    put16(b, 6, std::uint16_t(f.ntraces >= 0 ? f.ntraces : int(n)));
    b[8] = std::uint8_t(f.terminator);
    b[11] = 1;
    b[12] = 0x0A;
    const int T = f.terminator > 0 ? f.terminator : 0;
    for (const auto &s : f.strings) append_string(b, s, T);
    append16(b, 0);
    while (b.size() % 4) b.push_back(0);
    for (std::size_t i = 0; i < n; ++i) {
        const trace &t = f.traces[i];
        const std::size_t at = b.size();
        out.trace_offsets.push_back(at);
        if (4 * i + 4 <= std::size_t(M))
            put32(b, 32 + 4 * i, std::uint32_t(at));
        bytes block(32, 0);
        for (const auto &s : t.strings) append_string(block, s, T);
        append16(block, 0);
        while (block.size() % 4) block.push_back(0);
        const std::size_t B = t.block_size >= 0 ? std::size_t(t.block_size) : block.size();
        const std::size_t written = B < 32 ? 32 : B;
        block.resize(written, 0);
        put16(block, 0, t.id);
        put16(block, 2, std::uint16_t(B));
        put32(block, 4, std::uint32_t(t.data.size()));
        put32(block, 8, t.nsamples);
        block[12] = std::uint8_t(t.code);
        b.insert(b.end(), block.begin(), block.end());
        out.data_offsets.push_back(at + written);
        b.insert(b.end(), t.data.begin(), t.data.end());
    }
    return out;
}

// A trace of the given format holding `values`, with a sample interval and
// optional descaling strings.
inline trace make_trace(int code, const std::vector<double> &values, const std::string &interval = "0.00025",
                        std::vector<std::string> extra = {})
{
    trace t;
    t.code = std::int8_t(code);
    t.nsamples = std::uint32_t(values.size());
    t.strings = {"DELAY 0.000", "SAMPLE_INTERVAL " + interval};
    t.strings.insert(t.strings.end(), extra.begin(), extra.end());
    switch (code) {
    case 1: { std::vector<std::int16_t> v; for (double x : values) v.push_back(std::int16_t(x)); t.data = encode_int16(v); break; }
    case 2: { std::vector<std::int32_t> v; for (double x : values) v.push_back(std::int32_t(x)); t.data = encode_int32(v); break; }
    case 3: { std::vector<std::int32_t> v; for (double x : values) v.push_back(std::int32_t(x)); t.data = encode_20bit(v); break; }
    case 4: { std::vector<float> v; for (double x : values) v.push_back(float(x)); t.data = encode_float32(v); break; }
    case 5: t.data = encode_float64(values); break;
    default: break;
    }
    return t;
}

} // namespace seg2w

#endif
