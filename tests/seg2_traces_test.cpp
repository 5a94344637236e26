// The SEG-2 trace read: the five data formats, descaling, the running
// offset of each trace, and the bound of the caller's array.
#include "seg2/seg2_reader.h"
#include "seg2_writer.h"
#include "test_support.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using seg2w::bytes;
using seg2w::make_trace;

ts::traces_call read(const std::string &name, const seg2w::file &f, std::int32_t a1, std::int32_t a2)
{
    return ts::traces(idl_read_seg2_traces, ts::write_file(name, seg2w::build(f).data), a1, a2,
                      std::size_t(a1 > 0 && a2 > 0 ? a1 * a2 : 0));
}

seg2w::file one(const seg2w::trace &t)
{
    seg2w::file f;
    f.traces.push_back(t);
    return f;
}

TEST(Seg2Decode20Bit, VectorsOfTheFormat)
{
    // Exponents 0, 1, 2, 3 from the lowest nibble, mantissas 1: 1, 2, 4, 8.
    // Mantissas are 16-bit two's complement: 0xFFFF << 4 is -16, and
    // 0x8000 << 15 is -2^30, the most negative value the format holds.
    const std::uint16_t packed[10] = {0x3210, 1, 1, 1, 1, 0x00F4, 0xFFFF, 0x8000, 0x7FFF, 0x0000};
    std::int32_t out[8] = {};
    EXPECT_EQ(decode_seg2_20bit(packed, out, 8), 0);
    const std::int32_t want[8] = {1, 2, 4, 8, -16, -1073741824, 32767, 0};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(out[k], want[k]) << k;
    EXPECT_EQ(decode_seg2_20bit(packed, out, 0), 0);
}

TEST(Seg2Traces, EveryFormatConvertsToTheNearestFloat)
{
    struct format_case {
        int code;
        std::vector<double> stored;
        std::vector<float> want;
    } cases[] = {
        {1, {0, 1, -1, 32767, -32768, 12345, -2, 7}, {0, 1, -1, 32767, -32768, 12345, -2, 7}},
        {2, {16777217, -16777217, 2147483647, -2147483647 - 1.0, 0, 1, -1, 100000},
         {16777216.0f, -16777216.0f, 2147483648.0f, -2147483648.0f, 0, 1, -1, 100000}},
        {3, {1, 2, 4, 8, -16, -1073741824, 32767 * 32768.0, -3}, {1, 2, 4, 8, -16, -1073741824.0f, 1073709056.0f, -3}},
        {4, {0.5, -1.25, 3e38, 1e-45, 0, -0.0, 1, 2}, {0.5f, -1.25f, 3e38f, 1e-45f, 0, -0.0f, 1, 2}},
        {5, {0.1, -0.1, 1e300, -1e300, 1e-300, 16777217, 0.5, 2}, {0.1f, -0.1f, HUGE_VALF, -HUGE_VALF, 0.0f, 16777216.0f, 0.5f, 2}},
    };
    for (const auto &c : cases) {
        const auto r = read("format" + std::to_string(c.code) + ".sg2", one(make_trace(c.code, c.stored)), 1, 8);
        EXPECT_EQ(r.rc, 0) << c.code;
        EXPECT_EQ(r.err, "") << c.code;
        EXPECT_TRUE(r.guards_intact);
        for (std::size_t j = 0; j < 8; ++j)
            EXPECT_EQ(ts::bits(r.data[j]), ts::bits(c.want[j])) << "code " << c.code << " sample " << j;
    }
}

TEST(Seg2Traces, DescalingByFactorOverStackInDouble)
{
    for (int code = 1; code <= 5; ++code) {
        const std::vector<double> v = {4, -8, 12, 100};
        auto halved = read("halved.sg2", one(make_trace(code, v, "0.001", {"DESCALING_FACTOR 2.0", "STACK 4"})), 1, 4);
        auto kept = read("kept.sg2", one(make_trace(code, v, "0.001", {"DESCALING_FACTOR 2.0"})), 1, 4);
        auto nofactor = read("nofactor.sg2", one(make_trace(code, v, "0.001", {"STACK 4"})), 1, 4);
        for (std::size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(halved.data[j], float(v[j] / 2)) << code;
            EXPECT_EQ(kept.data[j], float(v[j])) << code;
            EXPECT_EQ(nofactor.data[j], float(v[j])) << code;
        }
    }
    // The quotient and product are formed in double precision, then rounded
    // once to float.
    const float df = 0.001199f;
    auto r = read("field.sg2", one(make_trace(3, {1000, -3, 7, 65536}, "0.000125", {"DESCALING_FACTOR 0.001199", "STACK 8"})), 1, 4);
    const double q = double(df) / 8.0;
    EXPECT_EQ(r.data[0], float(1000.0 * q));
    EXPECT_EQ(r.data[1], float(-3.0 * q));
    EXPECT_EQ(r.data[3], float(65536.0 * q));
}

// A stored value that a float cannot hold is rounded to float before it is
// descaled: 16777217 becomes 16777216, and 16777216 x 1.0000001 (the float
// 1 + 2^-23) is 16777218 exactly.  Arithmetic kept wider than double (the
// x87 unit of 32-bit processors) would descale 16777217 itself and give
// 16777220.  The values are written out, not worked out here, so that this
// test holds on a 32-bit build too.
TEST(Seg2Traces, WideValuesRoundToFloatBeforeTheyAreDescaled)
{
    for (int code : {2, 5}) {
        const std::vector<double> v = {16777217, -16777217, 16777218, 3};
        auto r = read("wide.sg2", one(make_trace(code, v, "0.001", {"DESCALING_FACTOR 1.0000001", "STACK 1"})), 1, 4);
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.data[0], 16777218.0f) << "code " << code;
        EXPECT_EQ(r.data[1], -16777218.0f) << "code " << code;
        EXPECT_EQ(r.data[2], 16777220.0f) << "code " << code;
        EXPECT_EQ(ts::bits(r.data[3]), ts::bits(3.0000004f)) << "code " << code;
        auto plain = read("wide_plain.sg2", one(make_trace(code, v, "0.001")), 1, 4);
        EXPECT_EQ(plain.data[0], 16777216.0f) << "code " << code;
    }
}

// The conversion and descaling written out the long way, to hold the
// reader's faster loops to.
float ref_to_float(double v)
{
    if (std::isnan(v))
        return float(v);
    if (std::fabs(v) >= 0x1.ffffffp127)
        return v > 0 ? HUGE_VALF : -HUGE_VALF;
    return float(v);
}

float ref_sample(int code, double stored, float factor, std::int32_t stack)
{
    const float slot = code == 5 ? ref_to_float(stored) : code == 2 ? float(std::int32_t(stored)) : float(stored);
    return ref_to_float(double(slot) * (double(factor) / double(stack)));
}

void expect_same_float(float got, float want, const std::string &what)
{
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << what;
    else
        EXPECT_EQ(ts::bits(got), ts::bits(want)) << what << ": " << got << " instead of " << want;
}

// Scales that push products past float's range, to its edge, below its
// smallest values, and negative: each slot is what rounding the double
// product once gives, an infinity past the range.
TEST(Seg2Traces, DescalingNearAndPastTheEndsOfTheFloatRange)
{
    const struct {
        const char *factor;
        std::int32_t stack;
    } scales[] = {{"1e30", 1}, {"3.4e38", 1}, {"1.0000001", 1}, {"2", 1}, {"-1e-30", 3},
                  {"1e-45", 1}, {"0.5", -2}, {"inf", 1}, {"nan", 1}};
    const std::vector<double> stored[6] = {
        {},
        {32767, -32768, 1, 0},
        {2147483647, -2147483648.0, 16777217, -3},
        {32767 * 32768.0, -1073741824, 3, 0},
        {3.4e38, -3.4028234e38, HUGE_VAL, std::nan("")},
        {1e300, -3.40282356e38, 3.4028235e38, std::nan("")},
    };
    for (const auto &sc : scales)
        for (int code = 1; code <= 5; ++code) {
            const std::string tag = std::string("code ") + std::to_string(code) + " factor " + sc.factor +
                                    " stack " + std::to_string(sc.stack);
            const auto &v = stored[code];
            const auto r = read("range.sg2", one(make_trace(code, v, "0.001", {std::string("DESCALING_FACTOR ") + sc.factor, "STACK " + std::to_string(sc.stack)})), 1, 4);
            EXPECT_EQ(r.rc, 0) << tag;
            const float factor = ref_to_float(std::strtod(sc.factor, nullptr));
            for (std::size_t j = 0; j < 4; ++j)
                expect_same_float(r.data[j], ref_sample(code, v[j], factor, sc.stack), tag + " sample " + std::to_string(j));
        }
}

// Long traces of every format, with and without descaling: the reader
// converts them in pieces, which must join without a seam.
TEST(Seg2Traces, LongTracesConvertLikeShortOnes)
{
    const std::size_t ns = 4 * 1031;  // not a multiple of any piece size
    for (int code = 1; code <= 5; ++code)
        for (bool descale : {false, true}) {
            std::vector<double> v(ns);
            for (std::size_t j = 0; j < ns; ++j) {
                const int e = int(j * 7 % 16);
                const double m = double(std::int16_t(std::uint16_t(j * 40503u)));
                v[j] = code == 3 ? m * double(1 << e) : code == 1 ? m : code == 2 ? m * 65537.0 + double(j) : m / 3.0 + double(j);
            }
            std::vector<std::string> extra;
            if (descale)
                extra = {"DESCALING_FACTOR 0.0125", "STACK 4"};
            const auto r = read("long.sg2", one(make_trace(code, v, "0.001", extra)), 1, std::int32_t(ns));
            EXPECT_EQ(r.rc, 0) << code;
            EXPECT_TRUE(r.guards_intact);
            for (std::size_t j = 0; j < ns; ++j) {
                const double slot = code == 4 ? double(float(v[j])) : v[j];
                const float want = descale ? ref_sample(code, slot, 0.0125f, 4) : ref_sample(code, slot, 1.0f, 1);
                expect_same_float(r.data[j], want, "code " + std::to_string(code) + " sample " + std::to_string(j));
                if (::testing::Test::HasFailure())
                    return;
            }
        }
}

// Each trace descriptor block is read in one piece of a fixed size with the
// strings after it; strings that go on past that piece are read all the same.
TEST(Seg2Traces, LongDescriptorBlocksAreReadWhole)
{
    for (std::size_t note : {0, 900, 990, 1000, 1020, 1500, 5000}) {
        const std::vector<double> v = {4, -8, 12, 100};
        auto t = make_trace(2, v);
        t.strings = {"NOTE " + std::string(note, 'x'), "SAMPLE_INTERVAL 0.001", "DESCALING_FACTOR 2.0", "STACK 4"};
        seg2w::file f;
        f.traces = {t, t};
        const std::string path = ts::write_file("long_block.sg2", seg2w::build(f).data);
        const auto h = ts::header(idl_read_seg2_header, path);
        EXPECT_EQ(h.rc, 0) << note;
        EXPECT_EQ(h.err, "") << note;
        EXPECT_EQ(ts::bits(h.dt), ts::bits(0.001f)) << note;
        const auto r = ts::traces(idl_read_seg2_traces, path, 2, 4, 8);
        EXPECT_EQ(r.rc, 0) << note;
        EXPECT_EQ(r.err, "") << note;
        for (std::size_t j = 0; j < 8; ++j)
            EXPECT_EQ(r.data[j], float(v[j % 4] / 2)) << note << " sample " << j;
    }
}

TEST(Seg2Traces, MixedFormatsAndEmptyTracesFollowTheRunningOffset)
{
    seg2w::file f;
    f.traces.push_back(make_trace(1, {1, 2, 3, 4}));
    for (int code = 1; code <= 5; ++code)
        f.traces.push_back(make_trace(code, {}));  // zero samples: nothing stored
    f.traces.push_back(make_trace(3, {5, 6, 7, 8}));
    f.traces.push_back(make_trace(5, {9, 10, 11, 12}, "0.00025", {"DESCALING_FACTOR 3", "STACK 3"}));
    f.traces.push_back(make_trace(2, {13, 14, 15, 16}));
    const auto r = ts::traces(idl_read_seg2_traces, ts::write_file("mixed.sg2", seg2w::build(f).data), 9, 4, 36);
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.guards_intact);
    for (std::size_t j = 0; j < 16; ++j)
        EXPECT_EQ(r.data[j], float(j + 1)) << j;
    for (std::size_t j = 16; j < 36; ++j)
        EXPECT_EQ(r.data[j], ts::fill) << j;
    // The sample counts differ: warnings only.
    EXPECT_NE(r.err.find("ERROR: The number of samples for traces   1 and   2 differ.\n"), std::string::npos);
}

TEST(Seg2Traces, NonStandardFormatWarnsAndLeavesItsSlots)
{
    for (int code : {0, 7, -3}) {
        seg2w::file f;
        f.traces.push_back(make_trace(4, {1, 2}));
        f.traces.push_back(make_trace(4, {3, 4}));
        f.traces[1].code = std::int8_t(code);
        f.traces.push_back(make_trace(4, {5, 6}));
        auto r = read("odd.sg2", f, 3, 2);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.err, "ERROR: The data format for trace   2 is non-standard.\n");
        EXPECT_EQ(r.data, (std::vector<float>{1, 2, ts::fill, ts::fill, 5, 6}));
        // With both factors set, the slots are descaled where they stand.
        f.traces[1].strings.push_back("DESCALING_FACTOR 1");
        f.traces[1].strings.push_back("STACK 2");
        r = read("odd_scaled.sg2", f, 3, 2);
        EXPECT_EQ(r.data, (std::vector<float>{1, 2, ts::fill / 2, ts::fill / 2, 5, 6}));
    }
}

TEST(Seg2Traces, TwentyBitCountMustBeAMultipleOfFour)
{
    auto t = make_trace(3, {1, 2, 3, 4, 5, 6, 7, 8});
    t.nsamples = 6;
    const auto r = read("six.sg2", one(t), 1, 8);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "ERROR: The format of the trace   1 is 20-bit floating point.\n"
                     "       The number of samples is not exactly divisible by 4.\n");
}

TEST(Seg2Traces, ShortDataBlockOfEveryFormatFails)
{
    for (int code = 1; code <= 5; ++code) {
        seg2w::file f;
        f.traces.push_back(make_trace(code, {1, 2, 3, 4}));
        f.traces.push_back(make_trace(code, {5, 6, 7, 8}));
        auto b = seg2w::build(f).data;
        b.resize(b.size() - 1);
        const auto r = ts::traces(idl_read_seg2_traces, ts::write_file("short.sg2", b), 2, 4, 8);
        EXPECT_EQ(r.rc, 1) << code;
        EXPECT_EQ(r.err, "Unable to read trace   2\n") << code;
        EXPECT_TRUE(r.guards_intact);
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_EQ(r.data[j], float(j + 1)) << code;
        // Float samples go straight into the array: the whole ones that
        // arrived stay there; other formats store nothing of the trace.
        for (std::size_t j = 4; j < 8; ++j)
            EXPECT_EQ(r.data[j], code == 4 && j < 7 ? float(j + 1) : ts::fill) << code << " " << j;
    }
    // So do they with descaling strings: the trace fails before it is
    // descaled.
    seg2w::file f;
    f.traces.push_back(make_trace(4, {1, 2, 3, 4}, "0.001", {"DESCALING_FACTOR 2", "STACK 4"}));
    auto b = seg2w::build(f).data;
    b.resize(b.size() - 5);
    const auto r = ts::traces(idl_read_seg2_traces, ts::write_file("short_scaled.sg2", b), 1, 4, 4);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "Unable to read trace   1\n");
    EXPECT_EQ(r.data[0], 1.0f);
    EXPECT_EQ(r.data[1], 2.0f);
    EXPECT_EQ(r.data[2], ts::fill);
}

TEST(Seg2Traces, DataBlockAtOrPastTheEndOfTheFile)
{
    auto t = make_trace(2, {1, 2, 3, 4});
    t.block_size = 4000;  // strings and padding up to byte 4000 of the block
    auto b = seg2w::build(one(t));
    for (std::size_t cut : {b.data_offsets[0], b.trace_offsets[0] + 100}) {
        auto data = b.data;
        data.resize(cut);
        const auto r = ts::traces(idl_read_seg2_traces, ts::write_file("past_end.sg2", data), 1, 4, 4);
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, "Unable to read trace   1\n");
    }
}

TEST(Seg2Traces, SampleCountTheFileCannotHoldFailsBeforeAnyAllocation)
{
    // The array claims to be huge; the file backs 4 samples of the 2^32 - 4
    // its trace claims.  Nothing is allocated for them, nothing written.
    for (int code = 1; code <= 5; ++code) {
        auto t = make_trace(code, {1, 2, 3, 4});
        t.nsamples = 0xFFFFFFFCu;
        const auto r = ts::traces(idl_read_seg2_traces, ts::write_file("huge.sg2", seg2w::build(one(t)).data),
                                  65536, 65536, 16);
        EXPECT_EQ(r.rc, 1) << code;
        EXPECT_EQ(r.err, "Unable to read trace   1\n") << code;
        EXPECT_TRUE(r.guards_intact);
    }
}

TEST(Seg2Traces, NothingIsStoredPastTheCallersArray)
{
    // The header query reports 3 x 4, but the last trace holds 6 samples.
    seg2w::file f;
    f.traces.push_back(make_trace(4, {1, 2, 3, 4}));
    f.traces.push_back(make_trace(1, {5, 6, 7, 8}));
    f.traces.push_back(make_trace(4, {9, 10, 11, 12, 13, 14}));
    auto r = read("longer.sg2", f, 3, 4);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "Trace   3 does not fit the array: its 6 samples would start at index 8, "
                     "but the array holds 12 floats.\n");
    EXPECT_TRUE(r.guards_intact);
    EXPECT_EQ(r.data, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, ts::fill, ts::fill, ts::fill, ts::fill}));
    // An array big enough for every trace reads the file whole.
    r = ts::traces(idl_read_seg2_traces, ts::scratch("longer.sg2"), 2, 7, 14);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.data[13], 14.0f);
}

TEST(Seg2Traces, NonPositiveDimensionsHoldNothing)
{
    seg2w::file empty;
    empty.traces.push_back(make_trace(4, {}));
    empty.traces.push_back(make_trace(1, {}));
    seg2w::file full = one(make_trace(4, {1}));
    for (auto dims : {std::pair<int, int>{0, 5}, {5, 0}, {-1, 4}, {4, -1}, {-2, -2}}) {
        auto r = read("empty.sg2", empty, dims.first, dims.second);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.err, "");
        r = ts::traces(idl_read_seg2_traces, ts::write_file("full.sg2", seg2w::build(full).data),
                       dims.first, dims.second, 0);
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, "Trace   1 does not fit the array: its 1 samples would start at index 0, "
                         "but the array holds 0 floats.\n");
        EXPECT_TRUE(r.guards_intact);
    }
}

TEST(Seg2Traces, WarningsComeOncePerCall)
{
    seg2w::file f;
    f.traces.push_back(make_trace(4, {1, 2}, "0.001"));
    f.traces.push_back(make_trace(4, {3, 4}, "0.002"));
    const std::string path = ts::write_file("warn.sg2", seg2w::build(f).data);
    const std::string line = "ERROR: The sample intervals for traces   1 and   2 differ.\n";
    EXPECT_EQ(ts::header(idl_read_seg2_header, path).err, line);
    const auto r = ts::traces(idl_read_seg2_traces, path, 2, 2, 4);
    EXPECT_EQ(r.err, line);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.arg1, 2);  // arguments 1 and 2 are only read
    EXPECT_EQ(r.arg2, 2);
}

} // namespace
