// A small SU writer for the tests: 240-byte trace headers with the sample
// count at bytes 115-116 and the interval at 117-118, each followed by its
// samples as 32-bit floats, little-endian, and the big-endian twin of any
// such file (what Seismic Unix writes in its XDR byte order).
#ifndef IDL_SEISIO_TESTS_SU_WRITER_H
#define IDL_SEISIO_TESTS_SU_WRITER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace suw {

using bytes = std::vector<std::uint8_t>;

enum class order { little, big };

inline std::string name(order o) { return o == order::little ? "little" : "big"; }

// One trace: header fields ns and dt as stored, then the samples.
inline void append_trace(bytes &b, std::uint16_t ns, std::uint16_t dt, const std::vector<float> &samples,
                         std::int32_t trace_number = 0)
{
    const std::size_t at = b.size();
    b.resize(at + 240, 0);
    for (int k = 0; k < 4; ++k) b[at + k] = std::uint8_t(std::uint32_t(trace_number) >> (8 * k));
    b[at + 114] = std::uint8_t(ns);
    b[at + 115] = std::uint8_t(ns >> 8);
    b[at + 116] = std::uint8_t(dt);
    b[at + 117] = std::uint8_t(dt >> 8);
    for (float x : samples) {
        std::uint32_t u;
        std::memcpy(&u, &x, 4);
        for (int k = 0; k < 4; ++k) b.push_back(std::uint8_t(u >> (8 * k)));
    }
}

// The widths of the trace header's words in the order they are stored:
// tracl to cdpt, trid to duse, offset to gwdep, scalel and scalco, sx to
// gy, counit to otrav, d1 to unscale, ntr, mark and shortpad, and the 14
// words of unass.  240 bytes in all.
inline std::vector<int> header_word_widths()
{
    std::vector<int> w;
    auto add = [&](int count, int width) { w.insert(w.end(), std::size_t(count), width); };
    add(7, 4);
    add(4, 2);
    add(8, 4);
    add(2, 2);
    add(4, 4);
    add(46, 2);
    add(6, 4);
    add(1, 4);
    add(2, 2);
    add(14, 2);
    return w;
}

// The other byte order of a little-endian file made of whole headers and
// their samples (each header's ns says where the next one starts): every
// header word and every sample reversed.  Bytes past the last whole
// header, or past a header whose samples the file cuts, are reversed as
// far as whole samples go and the rest kept.
inline bytes twin(const bytes &le)
{
    static const std::vector<int> widths = header_word_widths();
    bytes b = le;
    auto reverse = [&](std::size_t at, int width) {
        for (int lo = 0, hi = width - 1; lo < hi; ++lo, --hi) std::swap(b[at + std::size_t(lo)], b[at + std::size_t(hi)]);
    };
    std::size_t pos = 0;
    while (pos + 240 <= le.size()) {
        const std::size_t ns = std::size_t(le[pos + 114] | (le[pos + 115] << 8));
        std::size_t at = pos;
        for (int width : widths) {
            reverse(at, width);
            at += std::size_t(width);
        }
        for (std::size_t j = 0; j < ns && at + 4 <= le.size(); ++j, at += 4)
            reverse(at, 4);
        pos += 240 + 4 * ns;
    }
    return b;
}

// `le` as it is, or its twin.
inline bytes in_order(const bytes &le, order o) { return o == order::little ? le : twin(le); }

// The value of sample j of trace i in the files the tests write: distinct
// for every sample, exact as a float.
inline float sample_value(std::int64_t i, std::int64_t j) { return float(i * 1000 + j) * 0.5f; }

// ntraces traces of ns samples at interval dt (microseconds), in byte
// order `o`.
inline bytes make_file(int ntraces, std::uint16_t ns, std::uint16_t dt, order o = order::little)
{
    bytes b;
    for (int i = 0; i < ntraces; ++i) {
        std::vector<float> s(ns);
        for (int j = 0; j < ns; ++j) s[std::size_t(j)] = sample_value(i, j);
        append_trace(b, ns, dt, s, i + 1);
    }
    return in_order(b, o);
}

} // namespace suw

#endif
