#include "segy_ibm.h"

#include "common/byte_order.h"
#include "common/float_conv.h"
#include "common/vector_target.h"

#include <cmath>
#include <cstring>

namespace {

// The exact value as a double (a 24-bit fraction times a power of two
// within double's normal range), rounded once to float.
float ibm_exact(std::uint32_t ibm)
{
    const int exponent = static_cast<int>((ibm >> 24) & 0x7F);
    const std::uint64_t scale_bits = std::uint64_t(1023 + 4 * exponent - 280) << 52;
    double scale;
    std::memcpy(&scale, &scale_bits, 8);
    const double v = static_cast<double>(ibm & 0xFFFFFF) * scale;
    return to_float(ibm >> 31 ? -v : v);
}

// The float's bits of an IBM float whose exponent e is 39 to 101, as one
// IEEE multiplication of the fraction (exact as a float) by 2^(4e - 280), a
// normal float for those exponents: the product is rounded once, to nearest,
// and is a normal float or an infinity, never below the normal range.  The
// sign bit of `low` is set for a value of another exponent and a fraction
// that is not 0 (at most 2^-100, or at least 2^124), whose bits must come
// from ibm_exact; a fraction of 0 gives a zero of its sign whatever e.
__attribute__((always_inline)) inline std::uint32_t ibm_bits(std::uint32_t ibm, std::uint32_t &low)
{
    const std::uint32_t fraction = ibm & 0xFFFFFFu;
    const std::int32_t e = static_cast<std::int32_t>((ibm >> 24) & 0x7Fu);
    // 2^(4e - 280) as a float, its exponent field held to 1 ... 254.
    const std::int32_t field = 4 * e - 153;
    const std::int32_t held = field < 1 ? 1 : field > 254 ? 254 : field;
    const std::uint32_t scale_bits = static_cast<std::uint32_t>(held) << 23;
    float scale;
    std::memcpy(&scale, &scale_bits, 4);
    const float v = static_cast<float>(static_cast<std::int32_t>(fraction)) * scale;
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    low |= static_cast<std::uint32_t>(held != field && fraction != 0) << 31;
    return bits | (ibm & 0x80000000u);
}

// One block of values: a pass without branches, which the compiler
// vectorises for the instruction set of the function it is inlined into,
// into a buffer in cache and from there back; the rare block with a value
// below float's normal range is redone value by value.
constexpr std::size_t block = 256;

template <bool swap> inline std::uint32_t host_value(std::uint32_t v)
{
    return swap ? __builtin_bswap32(v) : v;
}

template <bool swap>
__attribute__((always_inline)) inline void convert_loop(unsigned char *b, std::size_t count)
{
    for (std::size_t first = 0; first < count; first += block) {
        const std::size_t n = count - first < block ? count - first : block;
        unsigned char *p = b + 4 * first;
        std::uint32_t out[block];
        std::uint32_t low = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t v;
            std::memcpy(&v, p + 4 * i, 4);
            out[i] = ibm_bits(host_value<swap>(v), low);
        }
        if (low >> 31)
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t v;
                std::memcpy(&v, p + 4 * i, 4);
                const float f = ibm_exact(host_value<swap>(v));
                std::memcpy(&out[i], &f, 4);
            }
        std::memcpy(p, out, 4 * n);
    }
}

template <bool swap> void convert_baseline(unsigned char *b, std::size_t count) { convert_loop<swap>(b, count); }

#if defined(SEISIO_VECTOR_X86)
template <bool swap> SEISIO_VECTOR_KERNEL("avx2") void convert_avx2(unsigned char *b, std::size_t count)
{
    convert_loop<swap>(b, count);
}
#if defined(__clang__)
template <bool swap> SEISIO_VECTOR_KERNEL("avx512f,avx512bw") void convert_avx512(unsigned char *b, std::size_t count)
#else
template <bool swap>
SEISIO_VECTOR_KERNEL("avx512f,avx512bw,prefer-vector-width=512")
void convert_avx512(unsigned char *b, std::size_t count)
#endif
{
    convert_loop<swap>(b, count);
}
#endif

template <bool swap> void convert(unsigned char *b, std::size_t count, vector_isa isa)
{
#if defined(SEISIO_VECTOR_X86)
    switch (isa) {
    case vector_isa::avx512: return convert_avx512<swap>(b, count);
    case vector_isa::avx2: return convert_avx2<swap>(b, count);
    default: break;
    }
#endif
    (void)isa;
    convert_baseline<swap>(b, count);
}

// The largest integer not above n / 4, for negative n too.
int floor_quarter(int n) { return n >= 0 ? n / 4 : -((-n + 3) / 4); }

} // namespace

float segy_ibm_to_float(std::uint32_t ibm)
{
    return ibm_exact(ibm);
}

void segy_ibm_to_float_in_place(void *buf, std::size_t count, bool big_endian, vector_isa isa)
{
    auto *b = static_cast<unsigned char *>(buf);
    if (big_endian == host_is_little_endian())
        convert<true>(b, count, isa);
    else
        convert<false>(b, count, isa);
}

namespace {

// The nearest IBM float of a float of bits `bits`, by integer work alone
// and without branches, for zero and floats of float's normal range;
// `special` is set for the others (subnormals, infinities, NaN), whose
// bits must come from segy_float_to_ibm.  A normal float is m * 2^(x - 24)
// with m its 24-bit significand and x = biased exponent - 126; as IBM,
// f * 16^(q - 24/4) with q = ceil(x / 4) and f = m / 2^(4q - x), rounded.
__attribute__((always_inline)) inline std::uint32_t ibm_of_bits(std::uint32_t bits, std::uint32_t &special)
{
    const std::uint32_t sign = bits & 0x80000000u;
    const std::int32_t biased = static_cast<std::int32_t>((bits >> 23) & 0xFF);
    const std::uint32_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const std::int32_t x = biased - 126;
    const std::int32_t q = ((x + 131) >> 2) - 32;  // ceil(x / 4), from a shift of a positive value
    const std::uint32_t shift = static_cast<std::uint32_t>(4 * q - x);  // 0 to 3
    // Ties to even: add half less one, and one more when the last bit kept is 1.
    const std::uint32_t half = (1u << shift) >> 1;
    const std::uint32_t add = shift ? half - 1 + ((m >> shift) & 1) : 0;
    const std::uint32_t f = (m + add) >> shift;  // below 2^21 once shifted, 2^24 unshifted
    const std::uint32_t ibm = sign | (static_cast<std::uint32_t>(q + 64) << 24) | f;
    const bool zero = (bits & 0x7FFFFFFFu) == 0;
    special |= static_cast<std::uint32_t>(!zero && (biased == 0 || biased == 0xFF));
    return zero ? sign : ibm;
}

template <bool swap> __attribute__((always_inline)) inline void encode_loop(const float *in, unsigned char *out, std::size_t count)
{
    for (std::size_t first = 0; first < count; first += block) {
        const std::size_t n = count - first < block ? count - first : block;
        std::uint32_t bits[block], ibm[block];
        std::memcpy(bits, in + first, 4 * n);
        std::uint32_t special = 0;
        for (std::size_t i = 0; i < n; ++i)
            ibm[i] = ibm_of_bits(bits[i], special);
        if (special)
            for (std::size_t i = 0; i < n; ++i) {
                float v;
                std::memcpy(&v, &bits[i], 4);
                ibm[i] = segy_float_to_ibm(v);
            }
        if (swap)
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t v = ibm[i];
                ibm[i] = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
            }
        std::memcpy(out + 4 * first, ibm, 4 * n);
    }
}

template <bool swap> void encode_baseline(const float *in, unsigned char *out, std::size_t count)
{
    encode_loop<swap>(in, out, count);
}

#if defined(SEISIO_VECTOR_X86)
template <bool swap> SEISIO_VECTOR_KERNEL("avx2") void encode_avx2(const float *in, unsigned char *out, std::size_t count)
{
    encode_loop<swap>(in, out, count);
}
#endif

} // namespace

std::uint32_t segy_float_to_ibm(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    std::uint32_t special = 0;
    const std::uint32_t fast = ibm_of_bits(bits, special);
    if (!special)
        return fast;
    const std::uint32_t sign = bits & 0x80000000u;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t m = bits & 0x7FFFFFu;
    if (biased == 0xFF)
        return m ? 0u : sign | 0x7FFFFFFFu;
    // A subnormal: v = m * 2^e, m normalised to 24 bits (its top bit at bit 23).
    int e = -149;
    while (!(m & 0x800000u)) {
        m <<= 1;
        --e;
    }
    // v = (m / 2^24) * 2^(e + 24) = (f / 2^24) * 16^q: q the least whole
    // number with 4q >= e + 24, f = m shifted right by 4q - (e + 24) bits
    // and rounded; shifted, f is below 2^21, so rounding up stays within
    // the fraction's 24 bits.
    const int q = -floor_quarter(-(e + 24));
    const int shift = 4 * q - (e + 24);
    std::uint32_t f = m >> shift;
    if (shift > 0) {
        const std::uint32_t rest = m & ((1u << shift) - 1), half = 1u << (shift - 1);
        if (rest > half || (rest == half && (f & 1)))
            ++f;
    }
    return sign | (std::uint32_t(q + 64) << 24) | f;
}

std::size_t segy_floats_to_ibm(const float *in, std::size_t count, bool big_endian, void *out, vector_isa isa)
{
    auto *b = static_cast<unsigned char *>(out);
    const bool swap = big_endian == host_is_little_endian();
#if defined(SEISIO_VECTOR_X86)
    if (isa >= vector_isa::avx2) {
        swap ? encode_avx2<true>(in, b, count) : encode_avx2<false>(in, b, count);
    } else
#endif
    {
        (void)isa;
        swap ? encode_baseline<true>(in, b, count) : encode_baseline<false>(in, b, count);
    }
    std::size_t unheld = 0;
    for (std::size_t i = 0; i < count; ++i)
        unheld += !std::isfinite(in[i]);
    return unheld;
}
