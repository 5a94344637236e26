// The packed 20-bit format with SSE2, SSSE3, AVX2 and AVX-512.  A group of four
// samples is five little-endian 16-bit words: the exponent word (four 4-bit
// exponents, the first sample's in the lowest bits), then the four 16-bit
// two's-complement mantissas; a sample is mantissa × 2^exponent.
//
// Every value has at most 16 significant bits and a magnitude of at most
// 2^30, so it is exact as a float, and mantissa × 2^exponent formed in float
// arithmetic (a product by a power of two) is exact too.  Descaling widens
// each value to double, multiplies by the scale and rounds to float, as the
// scalar loops do; the conversion instructions round as the scalar code's
// do (to nearest, in the default rounding mode) and give an infinity beyond
// float's range, which is what the scalar to_float gives.
//
// Each kernel is compiled for its own instruction set and only called after
// cpu_vector_isa() has found that set (common/vector_target.h), so the
// library itself needs nothing beyond its baseline (i686 has no SSE2).  All
// vector memory accesses are unaligned loads and stores.
#include "seg2_unpack20.h"

#include "common/vector_target.h"

#if defined(SEISIO_VECTOR_X86)
// GCC 12's AVX-512 intrinsics start some results from an undefined vector,
// which -Wmaybe-uninitialized takes for an uninitialised value (GCC bug
// 105593, fixed in GCC 13).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

// ------------------------------------------------------------------ SSE2

// The group at p as four exact floats.  The exponents are turned into the
// floats 2^e by building their bits, (e + 127) << 23, in 16-bit lanes: a
// multiply by 2^12, 2^8, 2^4, 2^0 brings exponent k to the top nibble of
// lane k.
SEISIO_VECTOR_INLINE("sse2") __m128 group_sse2(const std::uint8_t *p)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i m = _mm_srli_si128(x, 2);  // words 0-3: the mantissas
    const __m128 mant = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(m, m), 16));
    const __m128i e = _mm_shufflelo_epi16(x, 0);  // words 0-3: the exponent word
    const __m128i top = _mm_mullo_epi16(e, _mm_setr_epi16(4096, 256, 16, 1, 0, 0, 0, 0));
    const __m128i bits = _mm_add_epi16(_mm_slli_epi16(_mm_srli_epi16(top, 12), 7), _mm_set1_epi16(127 << 7));
    const __m128 pow2 = _mm_castsi128_ps(_mm_unpacklo_epi16(_mm_setzero_si128(), bits));
    return _mm_mul_ps(mant, pow2);
}

SEISIO_VECTOR_INLINE("sse2") void put_sse2(float *o, __m128 v, bool descale, __m128d scale)
{
    if (descale) {
        const __m128d lo = _mm_mul_pd(_mm_cvtps_pd(v), scale);
        const __m128d hi = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), scale);
        v = _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
    }
    _mm_storeu_ps(o, v);
}

SEISIO_VECTOR_KERNEL("sse2")
std::uint64_t unpack_sse2(const std::uint8_t *packed, std::uint64_t groups, float *out, bool descale,
                          double scale)
{
    const __m128d sc = _mm_set1_pd(scale);
    std::uint64_t g = 0;
    if (descale) {
        for (; g + 2 <= groups; ++g)
            put_sse2(out + 4 * g, group_sse2(packed + 10 * g), true, sc);
    } else {
        for (; g + 2 <= groups; ++g)
            put_sse2(out + 4 * g, group_sse2(packed + 10 * g), false, sc);
    }
    return g;
}

// ----------------------------------------------------------------- SSSE3

// As SSE2, with byte shuffles: one puts each mantissa into the upper half
// of its 32-bit lane, one the exponent word.
SEISIO_VECTOR_INLINE("ssse3") __m128 group_ssse3(const std::uint8_t *p)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i m = _mm_shuffle_epi8(x, _mm_setr_epi8(-1, -1, 2, 3, -1, -1, 4, 5, -1, -1, 6, 7, -1, -1, 8, 9));
    const __m128 mant = _mm_cvtepi32_ps(_mm_srai_epi32(m, 16));
    const __m128i e = _mm_shuffle_epi8(x, _mm_setr_epi8(-1, -1, 0, 1, -1, -1, 0, 1, -1, -1, 0, 1, -1, -1, 0, 1));
    // Lane k's upper half times 2^(12 - 4k): exponent k in bits 28-31.
    const __m128i top = _mm_mullo_epi16(e, _mm_setr_epi16(0, 4096, 0, 256, 0, 16, 0, 1));
    const __m128i bits = _mm_slli_epi32(_mm_add_epi32(_mm_srli_epi32(top, 28), _mm_set1_epi32(127)), 23);
    return _mm_mul_ps(mant, _mm_castsi128_ps(bits));
}

SEISIO_VECTOR_KERNEL("ssse3")
std::uint64_t unpack_ssse3(const std::uint8_t *packed, std::uint64_t groups, float *out, bool descale,
                           double scale)
{
    const __m128d sc = _mm_set1_pd(scale);
    std::uint64_t g = 0;
    if (descale) {
        for (; g + 2 <= groups; ++g)
            put_sse2(out + 4 * g, group_ssse3(packed + 10 * g), true, sc);
    } else {
        for (; g + 2 <= groups; ++g)
            put_sse2(out + 4 * g, group_ssse3(packed + 10 * g), false, sc);
    }
    return g;
}

// ------------------------------------------------------------------ AVX2

// Two groups, one in each 128-bit half, as eight 32-bit integers: the
// mantissa in the upper half of its lane, shifted down by 16 - exponent
// (arithmetically, so the sign stays).
SEISIO_VECTOR_INLINE("avx2") __m256i pair_avx2(const std::uint8_t *p)
{
    const __m256i x = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 10)), 1);
    const __m256i m = _mm256_shuffle_epi8(
        x, _mm256_setr_epi8(-1, -1, 2, 3, -1, -1, 4, 5, -1, -1, 6, 7, -1, -1, 8, 9,
                            -1, -1, 2, 3, -1, -1, 4, 5, -1, -1, 6, 7, -1, -1, 8, 9));
    const __m256i e = _mm256_shuffle_epi8(
        x, _mm256_setr_epi8(0, 1, -1, -1, 0, 1, -1, -1, 0, 1, -1, -1, 0, 1, -1, -1,
                            0, 1, -1, -1, 0, 1, -1, -1, 0, 1, -1, -1, 0, 1, -1, -1));
    const __m256i ek = _mm256_and_si256(_mm256_srlv_epi32(e, _mm256_setr_epi32(0, 4, 8, 12, 0, 4, 8, 12)),
                                        _mm256_set1_epi32(15));
    return _mm256_srav_epi32(m, _mm256_sub_epi32(_mm256_set1_epi32(16), ek));
}

SEISIO_VECTOR_KERNEL("avx2")
std::uint64_t unpack_avx2(const std::uint8_t *packed, std::uint64_t groups, float *out, bool descale,
                          double scale)
{
    std::uint64_t g = 0;
    if (descale) {
        const __m256d sc = _mm256_set1_pd(scale);
        for (; g + 3 <= groups; g += 2) {
            const __m256i v = pair_avx2(packed + 10 * g);
            const __m256d lo = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(v)), sc);
            const __m256d hi = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1)), sc);
            _mm_storeu_ps(out + 4 * g, _mm256_cvtpd_ps(lo));
            _mm_storeu_ps(out + 4 * g + 4, _mm256_cvtpd_ps(hi));
        }
    } else {
        for (; g + 3 <= groups; g += 2)
            _mm256_storeu_ps(out + 4 * g, _mm256_cvtepi32_ps(pair_avx2(packed + 10 * g)));
    }
    return g;
}

// --------------------------------------------------------------- AVX-512

// Four groups as sixteen 32-bit integers, from one masked load of their 40
// bytes (nothing past them is read): word permutes put each mantissa into
// the upper half of its lane and its group's exponent word into the lower
// half of another.
SEISIO_VECTOR_INLINE("avx512f,avx512bw") __m512i quad_avx512(const std::uint8_t *p)
{
    const __m512i x = _mm512_maskz_loadu_epi16(0xFFFFF, p);
    // Lane j (group j / 4, sample j % 4): mantissa word 5 (j / 4) + 1 + j % 4,
    // exponent word 5 (j / 4).
    const __m512i mi = _mm512_set_epi16(19, 0, 18, 0, 17, 0, 16, 0, 14, 0, 13, 0, 12, 0, 11, 0,
                                        9, 0, 8, 0, 7, 0, 6, 0, 4, 0, 3, 0, 2, 0, 1, 0);
    const __m512i ei = _mm512_set_epi16(0, 15, 0, 15, 0, 15, 0, 15, 0, 10, 0, 10, 0, 10, 0, 10,
                                        0, 5, 0, 5, 0, 5, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m512i m = _mm512_maskz_permutexvar_epi16(0xAAAAAAAAu, mi, x);
    const __m512i e = _mm512_maskz_permutexvar_epi16(0x55555555u, ei, x);
    const __m512i ek = _mm512_and_si512(
        _mm512_srlv_epi32(e, _mm512_setr_epi32(0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12)),
        _mm512_set1_epi32(15));
    return _mm512_srav_epi32(m, _mm512_sub_epi32(_mm512_set1_epi32(16), ek));
}

SEISIO_VECTOR_KERNEL("avx512f,avx512bw")
std::uint64_t unpack_avx512(const std::uint8_t *packed, std::uint64_t groups, float *out, bool descale,
                            double scale)
{
    std::uint64_t g = 0;
    if (descale) {
        const __m512d sc = _mm512_set1_pd(scale);
        for (; g + 4 <= groups; g += 4) {
            const __m512i v = quad_avx512(packed + 10 * g);
            const __m512d lo = _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(v)), sc);
            const __m512d hi = _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(v, 1)), sc);
            _mm256_storeu_ps(out + 4 * g, _mm512_cvtpd_ps(lo));
            _mm256_storeu_ps(out + 4 * g + 8, _mm512_cvtpd_ps(hi));
        }
    } else {
        for (; g + 4 <= groups; g += 4)
            _mm512_storeu_ps(out + 4 * g, _mm512_cvtepi32_ps(quad_avx512(packed + 10 * g)));
    }
    return g;
}

} // namespace

std::uint64_t unpack20_vector(const std::uint8_t *packed, std::uint64_t groups, float *out,
                              const sample_scale &s, vector_isa isa)
{
    switch (isa) {
    case vector_isa::avx512: return unpack_avx512(packed, groups, out, s.descale, s.scale);
    case vector_isa::avx2: return unpack_avx2(packed, groups, out, s.descale, s.scale);
    case vector_isa::ssse3: return unpack_ssse3(packed, groups, out, s.descale, s.scale);
    case vector_isa::sse2: return unpack_sse2(packed, groups, out, s.descale, s.scale);
    default: return 0;
    }
}

#else

std::uint64_t unpack20_vector(const std::uint8_t *, std::uint64_t, float *, const sample_scale &, vector_isa)
{
    return 0;
}

#endif
