// A small SU writer for the tests: 240-byte trace headers, little-endian,
// with the sample count at bytes 115-116 and the interval at 117-118, each
// followed by its samples as 32-bit floats.
#ifndef IDL_SEISIO_TESTS_SU_WRITER_H
#define IDL_SEISIO_TESTS_SU_WRITER_H

#include <cstdint>
#include <cstring>
#include <vector>

namespace suw {

using bytes = std::vector<std::uint8_t>;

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

// The value of sample j of trace i in the files the tests write: distinct
// for every sample, exact as a float.
inline float sample_value(std::int64_t i, std::int64_t j) { return float(i * 1000 + j) * 0.5f; }

// ntraces traces of ns samples at interval dt (microseconds).
inline bytes make_file(int ntraces, std::uint16_t ns, std::uint16_t dt)
{
    bytes b;
    for (int i = 0; i < ntraces; ++i) {
        std::vector<float> s(ns);
        for (int j = 0; j < ns; ++j) s[std::size_t(j)] = sample_value(i, j);
        append_trace(b, ns, dt, s, i + 1);
    }
    return b;
}

} // namespace suw

#endif
