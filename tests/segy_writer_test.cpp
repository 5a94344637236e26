// The parts of SEG-Y writing: the nearest IBM float of every kind of float
// (judged against the exact values of its neighbours), the binary header's
// 16-bit and extended fields, and the textual header's lines and code.
#include "segy/segy_binary_header.h"
#include "segy/segy_ebcdic.h"
#include "segy/segy_ibm.h"
#include "segy/segy_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// An IBM float's exact value: a 24-bit fraction times a power of 16 is a
// double exactly.
double ibm_value(std::uint32_t ibm)
{
    const double v = std::ldexp(double(ibm & 0xFFFFFF), 4 * int((ibm >> 24) & 0x7F) - 256 - 24);
    return ibm >> 31 ? -v : v;
}

float from_bits(std::uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// The encoding of v is normalised (its first hexadecimal digit not 0), no
// IBM float of its exponent is nearer, and a tie went to the even fraction.
void expect_nearest(float v)
{
    const std::uint32_t ibm = segy_float_to_ibm(v);
    const std::uint32_t f = ibm & 0xFFFFFF;
    ASSERT_TRUE(v == 0 || (f >> 20) != 0) << v << ": fraction " << std::hex << f;
    const double got = ibm_value(ibm), err = std::fabs(got - double(v));
    const double below = std::fabs(ibm_value(ibm - 1) - double(v)), above = std::fabs(ibm_value(ibm + 1) - double(v));
    if (f > 0x100000) {  // ibm - 1 is of the same exponent
        EXPECT_LE(err, below) << v;
    }
    if (f < 0xFFFFFF) {
        EXPECT_LE(err, above) << v;
    }
    if ((f > 0x100000 && err == below) || (f < 0xFFFFFF && err == above)) {
        EXPECT_EQ(f & 1, 0u) << v << ": a tie not to even";
    }
    EXPECT_EQ(ibm >> 31, std::uint32_t(std::signbit(v))) << v;
}

TEST(SegyIbmEncode, KnownValues)
{
    EXPECT_EQ(segy_float_to_ibm(1.0f), 0x41100000u);
    EXPECT_EQ(segy_float_to_ibm(-118.625f), 0xC276A000u);  // the classic example
    EXPECT_EQ(segy_float_to_ibm(0.0f), 0u);
    EXPECT_EQ(segy_float_to_ibm(-0.0f), 0x80000000u);
    EXPECT_EQ(segy_float_to_ibm(std::numeric_limits<float>::infinity()), 0x7FFFFFFFu);
    EXPECT_EQ(segy_float_to_ibm(-std::numeric_limits<float>::infinity()), 0xFFFFFFFFu);
    EXPECT_EQ(segy_float_to_ibm(std::numeric_limits<float>::quiet_NaN()), 0u);
    // From 1 to 2 the fraction's leading digit holds one bit, so it keeps
    // 21 of a float's 24 and its last one is 2^-20: 1 + 2^-23 rounds down,
    // 1 + 5 * 2^-23 up, the ties 1 + 2^-21 and 1 + 3 * 2^-21 to the even
    // fraction, and 2 - 2^-23 up to 2.
    EXPECT_EQ(segy_float_to_ibm(from_bits(0x3F800001u)), 0x41100000u);
    EXPECT_EQ(segy_float_to_ibm(from_bits(0x3F800005u)), 0x41100001u);
    EXPECT_EQ(segy_float_to_ibm(from_bits(0x3F800004u)), 0x41100000u);
    EXPECT_EQ(segy_float_to_ibm(from_bits(0x3F80000Cu)), 0x41100002u);
    EXPECT_EQ(segy_float_to_ibm(from_bits(0x3FFFFFFFu)), 0x41200000u);
    // From 8 to 16 it keeps all 24.
    EXPECT_EQ(segy_float_to_ibm(from_bits(0x417FFFFFu)), 0x41FFFFFFu);
}

TEST(SegyIbmEncode, NearestForEveryKindOfFloat)
{
    std::vector<float> values = {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(), 3e-39f, 0.1f, 1e30f, 65535.5f};
    std::mt19937 rng(26);
    for (int i = 0; i < 200000; ++i)
        values.push_back(from_bits(static_cast<std::uint32_t>(rng())));
    for (float v : values) {
        if (!std::isfinite(v))
            continue;
        expect_nearest(v);
        expect_nearest(-v);
        // The value read back is the float when the float fits the fraction.
        if (std::fabs(v) >= std::numeric_limits<float>::min()) {
            const float back = segy_ibm_to_float(segy_float_to_ibm(v));
            const std::uint32_t b = segy_float_to_ibm(v);
            if (ibm_value(b) == double(v)) {
                EXPECT_EQ(back, v);
            }
        }
    }
}

TEST(SegyIbmEncode, SamplesBigEndianInEitherFormat)
{
    const float in[3] = {1.0f, -118.625f, 0.5f};
    std::uint8_t out[12];
    EXPECT_EQ(segy_write_samples(in, 3, segy_sample_format::ibm, out, cpu_vector_isa()), 0u);
    const std::uint8_t ibm[12] = {0x41, 0x10, 0, 0, 0xC2, 0x76, 0xA0, 0, 0x40, 0x80, 0, 0};
    EXPECT_EQ(std::memcmp(out, ibm, 12), 0);
    segy_write_samples(in, 3, segy_sample_format::ieee, out, cpu_vector_isa());
    const std::uint8_t ieee[12] = {0x3F, 0x80, 0, 0, 0xC2, 0xED, 0x40, 0, 0x3F, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out, ieee, 12), 0);
    const float odd[2] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
    EXPECT_EQ(segy_write_samples(odd, 2, segy_sample_format::ibm, out, cpu_vector_isa()), 2u);
}

std::int64_t field(const std::vector<std::uint8_t> &h, segy_field f)
{
    return segy_field_int(h.data(), f, su_byte_order::big);
}

// The 16-bit fields where they hold the value, the extended ones where
// they do not (the interval exactly).
TEST(SegyBinaryHeader, ShortAndExtendedFields)
{
    struct row {
        double interval;
        std::uint32_t samples;
        std::int32_t ensemble;
        std::int64_t dt, ns, ext_ns, ens, ext_ens;
        double ext_dt;
    };
    const row rows[] = {
        {250, 2000, 48, 250, 2000, 0, 48, 0, 0},
        {62.5, 4800, 24, 62, 4800, 0, 24, 0, 62.5},      // 16 kHz: ties to even
        {187.5, 100, 1, 188, 100, 0, 1, 0, 187.5},
        {12.25, 70000, 40000, 12, 0, 70000, 0, 40000, 12.25},
        {70000, 65535, 0, 0, 65535, 0, 0, 0, 70000},    // past what 16 bits hold
    };
    for (const row &r : rows) {
        segy_binary_values v;
        v.interval = r.interval;
        v.samples = r.samples;
        v.traces_per_ensemble = r.ensemble;
        v.format = segy_sample_format::ibm;
        v.measurement_system = 1;
        v.traces = 5000000000ull;
        std::vector<std::uint8_t> h(segy_binary_header_size);
        segy_write_binary_header(v, h.data());
        const std::string what = "interval " + std::to_string(r.interval);
        EXPECT_EQ(field(h, segy_field::sample_interval), r.dt) << what;
        EXPECT_EQ(field(h, segy_field::original_sample_interval), r.dt) << what;
        EXPECT_EQ(field(h, segy_field::samples_per_trace), r.ns) << what;
        EXPECT_EQ(field(h, segy_field::extended_samples_per_trace), r.ext_ns) << what;
        EXPECT_EQ(field(h, segy_field::traces_per_ensemble), r.ens) << what;
        EXPECT_EQ(field(h, segy_field::extended_traces_per_ensemble), r.ext_ens) << what;
        EXPECT_EQ(segy_field_double(h.data(), segy_field::extended_sample_interval, su_byte_order::big), r.ext_dt)
            << what;
        EXPECT_EQ(field(h, segy_field::format), 1);
        EXPECT_EQ(field(h, segy_field::measurement_system), 1);
        EXPECT_EQ(field(h, segy_field::byte_order), 16909060);
        EXPECT_EQ(field(h, segy_field::major_revision), 2);
        EXPECT_EQ(field(h, segy_field::minor_revision), 0);
        EXPECT_EQ(field(h, segy_field::fixed_length_traces), 1);
        EXPECT_EQ(field(h, segy_field::extended_textual_headers), 0);
        EXPECT_EQ(segy_field_bits(h.data(), segy_field::traces_in_file, su_byte_order::big), 5000000000ull);
        EXPECT_EQ(field(h, segy_field::first_trace_offset), 3600);
    }
}

TEST(SegyTextHeader, FortyLinesOfEightyInEitherCode)
{
    const std::string long_line(100, 'x');
    const std::vector<std::string> lines = {"CLIENT ACME", long_line, std::string("TAB\tAND \xE9T\xE9")};
    for (bool ascii : {false, true}) {
        std::uint8_t out[segy_text_header_size];
        segy_write_text_header(lines, ascii, out);
        std::string text;
        for (std::uint8_t b : out)
            text += char(ascii ? b : segy_ebcdic_to_latin1[b]);
        EXPECT_EQ(text.substr(0, 80), "C 1 CLIENT ACME" + std::string(65, ' '));
        EXPECT_EQ(text.substr(80, 80), "C 2 " + std::string(76, 'x'));
        EXPECT_EQ(text.substr(160, 80),
                  std::string("C 3 TAB AND ") + (ascii ? "?T?" : "\xE9T\xE9") + std::string(65, ' '));
        EXPECT_EQ(text.substr(39 * 80, 80), "C40" + std::string(77, ' '));
        EXPECT_EQ(text.substr(9 * 80, 4), "C10 ");
        if (!ascii) {
            EXPECT_EQ(out[0], 0xC3);  // EBCDIC 'C'
        }
    }
}

} // namespace
