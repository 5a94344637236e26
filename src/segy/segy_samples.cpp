#include "segy_samples.h"

#include "common/byte_order.h"
#include "common/byte_swap.h"
#include "common/float_conv.h"
#include "segy_ibm.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A value of N bytes at p in `big` order or not, as an unsigned integer.
template <int N, bool big> inline std::uint64_t load(const unsigned char *p)
{
    std::uint64_t v = 0;
    for (int k = 0; k < N; ++k)
        v |= std::uint64_t(p[big ? k : N - 1 - k]) << (8 * (N - 1 - k));
    return v;
}

// One loop a format and byte order: loads by bytes, which the compiler
// turns into whole-word loads and byte shuffles.
template <int N, bool big, class F> void convert_loop(const unsigned char *in, float *out, std::uint64_t count, F f)
{
    for (std::uint64_t i = 0; i < count; ++i)
        out[i] = f(load<N, big>(in + N * i));
}

template <int N, class F>
void convert_in_order(const unsigned char *in, float *out, std::uint64_t count, su_byte_order order, F f)
{
    if (order == su_byte_order::big)
        convert_loop<N, true>(in, out, count, f);
    else
        convert_loop<N, false>(in, out, count, f);
}

// Sign extension of the low `bits` of v.
template <int bits> inline std::int64_t sign_extend(std::uint64_t v)
{
    const std::uint64_t m = std::uint64_t(1) << (bits - 1);
    return static_cast<std::int64_t>((v ^ m) - m);
}

} // namespace

int segy_sample_bytes(int format)
{
    switch (format) {
    case 1: case 2: case 4: case 5: case 10: return 4;
    case 3: case 11: return 2;
    case 6: case 9: case 12: return 8;
    case 7: case 15: return 3;
    case 8: case 16: return 1;
    default: return 0;
    }
}

bool segy_format_read(int format) { return format != 4 && segy_sample_bytes(format) != 0; }

const char *segy_format_name(int format)
{
    switch (format) {
    case 1: return "4-byte IBM float";
    case 2: return "4-byte signed integer";
    case 3: return "2-byte signed integer";
    case 4: return "4-byte fixed point with gain";
    case 5: return "4-byte IEEE float";
    case 6: return "8-byte IEEE float";
    case 7: return "3-byte signed integer";
    case 8: return "1-byte signed integer";
    case 9: return "8-byte signed integer";
    case 10: return "4-byte unsigned integer";
    case 11: return "2-byte unsigned integer";
    case 12: return "8-byte unsigned integer";
    case 15: return "3-byte unsigned integer";
    case 16: return "1-byte unsigned integer";
    default: return "no sample format";
    }
}

std::uint64_t segy_convert_samples(int format, void *in_buf, float *out, std::uint64_t count,
                                   su_byte_order order, vector_isa isa)
{
    auto *in = static_cast<unsigned char *>(in_buf);
    const bool swap = (order == su_byte_order::little) != host_is_little_endian();
    switch (format) {
    case 1:
        if (static_cast<void *>(in) != static_cast<void *>(out))
            std::memmove(out, in, static_cast<std::size_t>(4 * count));
        segy_ibm_to_float_in_place(out, static_cast<std::size_t>(count), order == su_byte_order::big, isa);
        return 0;
    case 5:
        if (static_cast<void *>(in) != static_cast<void *>(out))
            std::memmove(out, in, static_cast<std::size_t>(4 * count));
        if (swap)
            swap32_in_place(out, static_cast<std::size_t>(count), isa);
        return 0;
    case 2:
    case 10:
        // In place as 32-bit words: each is read before its float is stored.
        if (static_cast<void *>(in) != static_cast<void *>(out))
            std::memmove(out, in, static_cast<std::size_t>(4 * count));
        if (swap)
            swap32_in_place(out, static_cast<std::size_t>(count), isa);
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint32_t v;
            std::memcpy(&v, out + i, 4);
            const float f = format == 2 ? static_cast<float>(static_cast<std::int32_t>(v)) : static_cast<float>(v);
            out[i] = f;
        }
        return 0;
    case 3:
        convert_in_order<2>(in, out, count, order, [](std::uint64_t v) { return float(sign_extend<16>(v)); });
        return 0;
    case 11:
        convert_in_order<2>(in, out, count, order, [](std::uint64_t v) { return float(v); });
        return 0;
    case 7:
        convert_in_order<3>(in, out, count, order, [](std::uint64_t v) { return float(sign_extend<24>(v)); });
        return 0;
    case 15:
        convert_in_order<3>(in, out, count, order, [](std::uint64_t v) { return float(v); });
        return 0;
    case 8:
        for (std::uint64_t i = 0; i < count; ++i)
            out[i] = static_cast<float>(static_cast<std::int8_t>(in[i]));
        return 0;
    case 16:
        for (std::uint64_t i = 0; i < count; ++i)
            out[i] = static_cast<float>(in[i]);
        return 0;
    case 9:
        convert_in_order<8>(in, out, count, order, [](std::uint64_t v) { return float(static_cast<std::int64_t>(v)); });
        return 0;
    case 12:
        convert_in_order<8>(in, out, count, order, [](std::uint64_t v) { return float(v); });
        return 0;
    case 6: {
        std::uint64_t beyond = 0;
        const auto *p = in;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t bits = order == su_byte_order::big ? load<8, true>(p + 8 * i) : load<8, false>(p + 8 * i);
            double d;
            std::memcpy(&d, &bits, 8);
            const float f = to_float(d);
            beyond += std::isinf(f) && !std::isinf(d);
            out[i] = f;
        }
        return beyond;
    }
    default:
        return 0;
    }
}
