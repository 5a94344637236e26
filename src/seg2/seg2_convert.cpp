// The sample formats of SEG-2 turned into 32-bit floats, each in one pass,
// and descaled by DESCALING_FACTOR / STACK.
#include "seg2_convert.h"

#include "common/byte_order.h"
#include "common/float_conv.h"
#include "common/vector_target.h"
#include "seg2_reader.h"
#include "seg2_unpack20.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// A sample as the trace's slot first holds it: the stored value rounded to
// the nearest float.
inline float as_float(std::int16_t v) { return static_cast<float>(v); }
inline float as_float(std::int32_t v) { return static_cast<float>(v); }
inline float as_float(double v) { return to_float(v); }
inline float as_float(float v) { return v; }

// The largest magnitude a slot can hold before descaling, by stored type:
// the integer formats' extremes, and the largest finite float for the float
// formats (an infinity or NaN stays one under any scale).
constexpr double max_magnitude(std::int16_t) { return 32768.0; }
constexpr double max_magnitude(std::int32_t) { return 2147483648.0; }
constexpr double max_magnitude(float) { return std::numeric_limits<float>::max(); }
constexpr double max_magnitude(double) { return std::numeric_limits<float>::max(); }

// Stores n converted samples into out; with a scale, each slot becomes
// slot * scale, the product formed in double precision.  Each loop is one
// pass without branches, which the compiler vectorises for the instruction
// set of the function it is inlined into.
//
// Floats descaled where they stand (in == out) take loops of their own over
// one array: a loop over two arrays that may overlap is vectorised only
// behind a check of how they overlap, which some compilers fail for arrays
// that coincide.
__attribute__((always_inline)) inline void scale_loops(float *v, std::uint64_t n, const sample_scale &s)
{
    const double scale = s.scale;
    if (!s.descale) {
        return;
    } else if (max_magnitude(float()) * std::fabs(scale) <= std::numeric_limits<float>::max()) {
        for (std::uint64_t j = 0; j < n; ++j)
            v[j] = static_cast<float>(static_cast<double>(v[j]) * scale);
    } else {
        for (std::uint64_t j = 0; j < n; ++j)
            v[j] = to_float(static_cast<double>(v[j]) * scale);
    }
}

template <class T>
__attribute__((always_inline)) inline void store_loops(const T *in, float *out, std::uint64_t n,
                                                       const sample_scale &s)
{
    if (static_cast<const void *>(in) == static_cast<const void *>(out))
        return scale_loops(out, n, s);
    const double scale = s.scale;
    if (!s.descale) {
        for (std::uint64_t j = 0; j < n; ++j)
            out[j] = as_float(in[j]);
    } else if (max_magnitude(T()) * std::fabs(scale) <= std::numeric_limits<float>::max()) {
        // No product can pass float's range (rounding is monotonic), so
        // plain rounding gives what to_float gives.
        for (std::uint64_t j = 0; j < n; ++j)
            out[j] = static_cast<float>(static_cast<double>(as_float(in[j])) * scale);
    } else {
        for (std::uint64_t j = 0; j < n; ++j)
            out[j] = to_float(static_cast<double>(as_float(in[j])) * scale);
    }
}

template <class T> void store_baseline(const T *in, float *out, std::uint64_t n, const sample_scale &s)
{
    store_loops(in, out, n, s);
}

// The same loops with 256- and 512-bit vectors: their conversions to and from
// double cost more than moving the bytes, and the wider vectors do two and
// four times as many at a time.  Only where the arithmetic is SSE's (every
// x86-64 build, and the 32-bit Windows build, which asks for it): x87
// arithmetic keeps values wider than double, and GCC may then drop a
// rounding to float that the loops spell out.
#if defined(SEISIO_VECTOR_X86) && (defined(__x86_64__) || defined(__SSE2_MATH__))
#define SEISIO_STORE_VECTORS 1
template <class T>
SEISIO_VECTOR_KERNEL("avx2") void store_avx2(const T *in, float *out, std::uint64_t n, const sample_scale &s)
{
    store_loops(in, out, n, s);
}
#if defined(__clang__)
#define SEISIO_AVX512_LOOPS "avx512f,avx512bw"
#else
#define SEISIO_AVX512_LOOPS "avx512f,avx512bw,prefer-vector-width=512"
#endif
template <class T>
SEISIO_VECTOR_KERNEL(SEISIO_AVX512_LOOPS) void store_avx512(const T *in, float *out, std::uint64_t n,
                                                            const sample_scale &s)
{
    store_loops(in, out, n, s);
}
#endif

template <class T> void store(const T *in, float *out, std::uint64_t n, const sample_scale &s, vector_isa isa)
{
#if defined(SEISIO_STORE_VECTORS)
    if (isa >= vector_isa::avx512)
        return store_avx512(in, out, n, s);
    if (isa >= vector_isa::avx2)
        return store_avx2(in, out, n, s);
#endif
    (void)isa;
    store_baseline(in, out, n, s);
}

template <class T> void convert(void *in, float *out, std::uint64_t n, const sample_scale &s, vector_isa isa)
{
    le_to_host(in, static_cast<std::size_t>(n), sizeof(T));
    store(static_cast<const T *>(in), out, n, s, isa);
}

// Samples unpacked at a time by the scalar code: few enough that the
// unpacked integers are still in the first-level cache when they are
// converted and stored.
constexpr std::int32_t unpack_piece = 1024;

} // namespace

sample_scale seg2_sample_scale(float descaling_factor, std::int32_t stack)
{
    sample_scale s;
    s.descale = descaling_factor != 0.0f && stack != 0;
    if (s.descale)
        s.scale = static_cast<double>(descaling_factor) / static_cast<double>(stack);
    return s;
}

void convert_seg2_samples(int code, void *in, float *out, std::uint64_t count, const sample_scale &s,
                          vector_isa isa)
{
    switch (code) {
    case 1: convert<std::int16_t>(in, out, count, s, isa); break;
    case 2: convert<std::int32_t>(in, out, count, s, isa); break;
    case 4:
        le_to_host(in, static_cast<std::size_t>(count), 4);
        // Without a scale, floats read straight into `out` are done.
        if (s.descale || in != out)
            store(static_cast<const float *>(in), out, count, s, isa);
        break;
    case 5: convert<double>(in, out, count, s, isa); break;
    default: break;
    }
}

void descale_in_place(float *v, std::uint64_t count, const sample_scale &s, vector_isa isa)
{
    if (s.descale)
        store(v, v, count, s, isa);
}

int decode_seg2_20bit(const std::uint16_t *packed, std::int32_t *out, std::int32_t count)
{
    for (std::int32_t g = 0; g < count / 4; ++g) {
        const std::uint16_t *w = packed + 5 * static_cast<std::ptrdiff_t>(g);
        std::int32_t *o = out + 4 * static_cast<std::ptrdiff_t>(g);
        const unsigned e = w[0];
        o[0] = static_cast<std::int16_t>(w[1]) * (std::int32_t(1) << (e & 15));
        o[1] = static_cast<std::int16_t>(w[2]) * (std::int32_t(1) << ((e >> 4) & 15));
        o[2] = static_cast<std::int16_t>(w[3]) * (std::int32_t(1) << ((e >> 8) & 15));
        o[3] = static_cast<std::int16_t>(w[4]) * (std::int32_t(1) << ((e >> 12) & 15));
    }
    return 0;
}

void convert_seg2_20bit(std::uint16_t *packed, float *out, std::uint64_t count, const sample_scale &s,
                        vector_isa isa)
{
    const std::uint64_t groups = count / 4;
    le_to_host(packed, static_cast<std::size_t>(groups * 5), 2);
    const std::uint64_t done = isa == vector_isa::none || !host_is_little_endian()
                                   ? 0
                                   : unpack20_vector(reinterpret_cast<const std::uint8_t *>(packed),
                                                     groups, out, s, isa);
    // The rest a piece at a time into integers, each piece converted and
    // descaled from there.
    std::int32_t ldata[unpack_piece];
    for (std::uint64_t j = done * 4; j < groups * 4; j += unpack_piece) {
        const std::uint64_t n = groups * 4 - j < unpack_piece ? groups * 4 - j : unpack_piece;
        decode_seg2_20bit(packed + j / 4 * 5, ldata, static_cast<std::int32_t>(n));
        store(ldata, out + j, n, s, isa);
    }
}
