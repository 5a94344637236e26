// The SU reader: the header scan and the trace read, on files in both byte
// orders.  A big-endian file (every header word and sample reversed) must
// read exactly as its little-endian twin does, so every case of the
// parametrised tests runs on both.
#include "su_writer.h"
#include "test_support.h"

#include <cerrno>
#include <cstdio>
#include <string>
#if !defined(_WIN32)
#include <unistd.h>
#include <fcntl.h>
#endif

namespace {

using suw::bytes;

ts::header_call scan(const std::string &name, const bytes &b)
{
    return ts::header(idl_read_su_header, ts::write_file(name, b));
}

class SuHeader : public ::testing::TestWithParam<suw::order> {};
class SuTraces : public ::testing::TestWithParam<suw::order> {};

TEST_P(SuHeader, CountsTracesAndConvertsTheInterval)
{
    struct interval_case {
        std::uint16_t dt;
        float seconds;
    } cases[] = {{250, 0.00025f}, {1000, 0.001f}, {4000, 0.004f}, {0, 0.0f}, {65535, 0.065535f}};
    for (const auto &c : cases) {
        const auto r = scan("ok.su", suw::make_file(5, 100, c.dt, GetParam()));
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.ntraces, 5);
        EXPECT_EQ(r.nsamples, 100);
        EXPECT_EQ(ts::bits(r.dt), ts::bits(float(double(c.dt) * 1e-6))) << c.dt;
        EXPECT_EQ(ts::bits(r.dt), ts::bits(c.seconds)) << c.dt;
    }
}

TEST_P(SuHeader, CountsAboveSignedSixteenBitsAreUnsigned)
{
    const auto r = scan("wide.su", suw::make_file(2, 40000, 50000, GetParam()));
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.ntraces, 2);
    EXPECT_EQ(r.nsamples, 40000);
    EXPECT_EQ(ts::bits(r.dt), ts::bits(0.05f));
}

TEST_P(SuHeader, ChangesFailOnTheTraceThatChanges)
{
    struct change_case {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> traces;  // ns, dt
        std::string err;
        std::int32_t ntraces;
        // A sample count that changes on trace 2 leaves the byte order
        // untold (the first count describes the file in neither order), so
        // such a file is read little-endian: only its little-endian form
        // gives these answers.
        bool both_orders;
    } cases[] = {
        {{{10, 250}, {10, 250}, {10, 500}},
         "Function read_segy_header_su.\nSampling rate changed on trace 3.\n", 3, true},
        {{{10, 250}, {10, 500}}, "Function read_segy_header_su.\nSampling rate changed on trace 2.\n", 2, true},
        {{{500, 250}, {500, 250}, {500, 250}, {501, 250}},
         "Function read_segy_header_su.\nNumber of samples changed on trace 4.\n", 4, true},
        {{{10, 250}, {10, 250}, {11, 500}},
         "Function read_segy_header_su.\nNumber of samples changed on trace 3.\n", 3, true},
        {{{500, 250}, {501, 250}}, "Function read_segy_header_su.\nNumber of samples changed on trace 2.\n", 2, false},
        {{{10, 250}, {11, 500}}, "Function read_segy_header_su.\nNumber of samples changed on trace 2.\n", 2, false},
    };
    for (const auto &c : cases) {
        if (!c.both_orders && GetParam() == suw::order::big)
            continue;
        bytes b;
        for (auto [ns, dt] : c.traces)
            suw::append_trace(b, ns, dt, std::vector<float>(ns, 1.0f));
        const auto r = scan("change.su", suw::in_order(b, GetParam()));
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.ntraces, c.ntraces);
        EXPECT_EQ(r.nsamples, -7);  // untouched after a failed scan
        EXPECT_EQ(r.dt, -7.0f);
    }
}

TEST_P(SuHeader, PartialHeadersAreNotCounted)
{
    auto b = suw::make_file(3, 10, 1000, GetParam());
    b.resize(b.size() + 239, 0);
    auto r = scan("partial.su", b);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.ntraces, 3);
    EXPECT_EQ(r.nsamples, 10);
    EXPECT_EQ(ts::bits(r.dt), ts::bits(0.001f));
    // No whole header at all: no traces, no samples, no interval.
    for (std::size_t size : {0, 1, 239}) {
        r = scan("tiny.su", bytes(size, 0x11));
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.ntraces, 0);
        EXPECT_EQ(r.nsamples, 0);
        EXPECT_EQ(r.dt, 0.0f);
    }
}

ts::traces_call read(const std::string &path, std::int32_t ntr, std::int32_t ns, std::size_t size)
{
    return ts::traces(idl_read_su_traces, path, ntr, ns, size);
}

TEST_P(SuTraces, ReadsEachTraceAtItsIndex)
{
    const std::string path = ts::write_file("four.su", suw::make_file(4, 25, 250, GetParam()));
    auto r = read(path, 4, 25, 100);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.guards_intact);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 25; ++j)
            EXPECT_EQ(r.data[std::size_t(i * 25 + j)], suw::sample_value(i, j));
    // Fewer traces than the file holds: only those are read.
    r = read(path, 2, 25, 50);
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.guards_intact);
    EXPECT_EQ(r.data[49], suw::sample_value(1, 24));
}

TEST_P(SuTraces, CutShortLastTraceIsCountedThenFailsToRead)
{
    auto b = suw::make_file(3, 10, 1000, GetParam());
    b.resize(b.size() - 6);
    const std::string path = ts::write_file("cut.su", b);
    EXPECT_EQ(ts::header(idl_read_su_header, path).ntraces, 3);
    const auto r = read(path, 3, 10, 30);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "Function read_su_traces.\nError: could not read trace 2.\n");
    EXPECT_TRUE(r.guards_intact);
    // The whole samples of the failing trace that arrived stay.
    EXPECT_EQ(r.data[27], suw::sample_value(2, 7));
    EXPECT_EQ(r.data[28], ts::fill);
}

// Traces are read many to a call; wherever a file is cut, every trace
// before the cut is read whole, and the first trace it cuts fails after its
// whole samples that are there.
TEST_P(SuTraces, CutAnywhereFailsOnTheTraceItCuts)
{
    const int ntr = 1100, ns = 3;
    const std::size_t tb = 240 + 4 * ns;
    const auto whole = suw::make_file(ntr, ns, 250, GetParam());
    struct cut_case {
        const char *name;
        std::size_t size;      // bytes of the file kept
        int failing;           // -1: none
        int samples;           // whole samples of the failing trace that arrive
    } cases[] = {
        {"uncut", whole.size(), -1, 0},
        {"last_sample_short", whole.size() - 1, ntr - 1, 2},
        {"at_a_batch_boundary", 512 * tb, 512, 0},
        {"one_sample_past_a_batch_boundary", 512 * tb + 240 + 4, 512, 1},
        {"inside_a_header", 1024 * tb + 100, 1024, 0},
        {"inside_a_sample_early", 3 * tb + 240 + 11, 3, 2},
        {"inside_the_first_header", 10, 0, 0},
    };
    for (const auto &c : cases) {
        const std::string path = ts::write_file(std::string(c.name) + ".su",
                                                bytes(whole.begin(), whole.begin() + std::ptrdiff_t(c.size)));
        const auto r = read(path, ntr, ns, std::size_t(ntr * ns));
        EXPECT_EQ(r.rc, c.failing < 0 ? 0 : 1) << c.name;
        EXPECT_EQ(r.err, c.failing < 0 ? std::string()
                                       : "Function read_su_traces.\nError: could not read trace " +
                                             std::to_string(c.failing) + ".\n")
            << c.name;
        EXPECT_TRUE(r.guards_intact) << c.name;
        const int stop = c.failing < 0 ? ntr : c.failing;
        for (int i = 0; i < ntr; ++i)
            for (int j = 0; j < ns; ++j) {
                const bool stored = i < stop || (i == stop && j < c.samples);
                ASSERT_EQ(r.data[std::size_t(i * ns + j)], stored ? suw::sample_value(i, j) : ts::fill)
                    << c.name << " trace " << i << " sample " << j;
            }
    }
}

TEST_P(SuTraces, CountsThatReadNothing)
{
    const std::string path = ts::write_file("counts.su", suw::make_file(2, 10, 1000, GetParam()));
    for (std::int32_t ntr : {0, -1, -100}) {
        for (std::int32_t ns : {10, 0, -5}) {
            const auto r = read(path, ntr, ns, 0);
            EXPECT_EQ(r.rc, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.guards_intact);
        }
    }
    // No samples per trace: only the headers, nothing stored, whatever the
    // file holds.
    auto r = read(path, 50, 0, 0);
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.guards_intact);
    // A negative sample count with traces to read is refused.
    r = read(path, 2, -3, 0);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "Function read_su_traces: the number of samples per trace (-3) is negative; "
                     "nothing was read.\n");
    EXPECT_TRUE(r.guards_intact);
}

// SU files carry no byte-order mark.  Where the first headers cannot tell
// the order, a file is read little-endian, as every SU file is whose first
// sample count describes it that way; a big-endian file is then misread,
// and these cases pin down exactly how.
std::uint16_t swap16(std::uint16_t v) { return std::uint16_t((v >> 8) | (v << 8)); }

TEST(SuByteOrder, UntoldFilesAreReadLittleEndian)
{
    using suw::order;
    auto cut = [](bytes b, std::size_t n) { b.resize(b.size() - n); return b; };
    bytes changes;
    suw::append_trace(changes, 10, 250, std::vector<float>(10, 1.0f));
    suw::append_trace(changes, 11, 250, std::vector<float>(11, 1.0f));
    struct untold_case {
        const char *name;
        bytes file;               // a big-endian file
        std::int32_t ntraces;     // what the little-endian reading counts
        std::uint16_t ns, dt;     // ns and dt as it reads them
    } cases[] = {
        // ns 0 and 257 read the same in both orders.
        {"no_samples", suw::make_file(3, 0, 250, order::big), 3, 0, swap16(250)},
        {"ns_257", suw::make_file(2, 257, 250, order::big), 2, 257, swap16(250)},
        // A first trace cut short with nothing after it.
        {"one_cut_trace", cut(suw::make_file(1, 10, 250, order::big), 4), 1, swap16(10), swap16(250)},
        // A count that already changes on trace 2: 10 samples, read as
        // 2560, put the second header past the end of the file.
        {"count_changes_on_trace_2", suw::twin(changes), 1, swap16(10), swap16(250)},
    };
    for (const auto &c : cases) {
        const std::string path = ts::write_file(std::string(c.name) + ".su", c.file);
        const auto h = ts::header(idl_read_su_header, path);
        EXPECT_EQ(h.rc, 0) << c.name;
        EXPECT_EQ(h.err, "") << c.name;
        EXPECT_EQ(h.ntraces, c.ntraces) << c.name;
        EXPECT_EQ(h.nsamples, c.ns) << c.name;
        EXPECT_EQ(ts::bits(h.dt), ts::bits(float(double(c.dt) * 1e-6))) << c.name;
    }
    // The samples of such a file are taken as stored: little-endian floats.
    const bytes f = suw::make_file(2, 257, 250, order::big);
    const auto r = ts::traces(idl_read_su_traces, ts::write_file("ns_257.su", f), 2, 257, 2 * 257);
    ASSERT_EQ(r.rc, 0);
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t j = 0; j < 257; ++j) {
            const std::size_t at = i * (240 + 4 * 257) + 240 + 4 * j;
            const std::uint32_t le = std::uint32_t(f[at]) | std::uint32_t(f[at + 1]) << 8 |
                                     std::uint32_t(f[at + 2]) << 16 | std::uint32_t(f[at + 3]) << 24;
            ASSERT_EQ(ts::bits(r.data[i * 257 + j]), le) << i << " " << j;
        }
}

// A little-endian file that a big-endian reading would fit as well: its
// first count, 256, reads as 1 big-endian, and the bytes where a one-sample
// trace would end hold a header whose count reads as 1 too.  Little-endian
// describes it, so it is read little-endian.
TEST(SuByteOrder, LittleEndianWinsWhenBothOrdersFit)
{
    std::vector<float> s(256);
    for (std::size_t j = 0; j < 256; ++j) s[j] = suw::sample_value(0, std::int64_t(j));
    const std::uint32_t big_one = 0x01000000u;  // bytes 00 00 00 01: sample 29 ends at byte 359
    std::memcpy(&s[29], &big_one, 4);
    bytes b;
    suw::append_trace(b, 256, 250, s);
    suw::append_trace(b, 256, 250, s);
    ASSERT_EQ(b[244 + 114], 0x00);
    ASSERT_EQ(b[244 + 115], 0x01);
    const std::string path = ts::write_file("both_fit.su", b);
    const auto h = ts::header(idl_read_su_header, path);
    EXPECT_EQ(h.rc, 0);
    EXPECT_EQ(h.err, "");
    EXPECT_EQ(h.ntraces, 2);
    EXPECT_EQ(h.nsamples, 256);
    EXPECT_EQ(ts::bits(h.dt), ts::bits(0.00025f));
    const auto r = ts::traces(idl_read_su_traces, path, 2, 256, 512);
    ASSERT_EQ(r.rc, 0);
    for (std::size_t k = 0; k < 512; ++k)
        ASSERT_EQ(ts::bits(r.data[k]), ts::bits(s[k % 256])) << k;
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, SuHeader, ::testing::Values(suw::order::little, suw::order::big),
                         [](const auto &info) { return suw::name(info.param); });
INSTANTIATE_TEST_SUITE_P(ByteOrders, SuTraces, ::testing::Values(suw::order::little, suw::order::big),
                         [](const auto &info) { return suw::name(info.param); });

#if !defined(_WIN32)
// A file of more than 4 GiB: a few traces at the start, a few at the end,
// the middle a hole that costs no disk.  (POSIX file calls; on Windows the
// DLL test in tests/windows scans a file past 4 GiB.)
TEST(SuLargeFile, ScansAndReadsPastFourGiB)
{
    const std::uint16_t ns = 16000;  // 64,240 bytes a trace
    const std::int64_t trace_bytes = 240 + 4 * std::int64_t(ns);
    const std::int64_t ntraces = (std::int64_t(5) << 30) / trace_bytes + 3;  // past 5 GiB
    const std::string path = ts::scratch("sparse.su");
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    auto put = [&](std::int64_t i) {
        bytes b;
        std::vector<float> s(ns);
        for (int j = 0; j < ns; ++j) s[std::size_t(j)] = suw::sample_value(i % 1000, j);
        suw::append_trace(b, ns, 500, s);
        return ::pwrite(fd, b.data(), b.size(), off_t(i * trace_bytes)) == ssize_t(b.size());
    };
    // The hole reads back as zeros: headers of ns 0 would end the match, so
    // every header is written; the samples between stay a hole.
    bool ok = true;
    for (std::int64_t i = 0; i < ntraces && ok; ++i) {
        if (i < 3 || i >= ntraces - 3) {
            ok = put(i);
        } else {
            std::uint8_t h[240] = {};
            h[114] = std::uint8_t(ns);
            h[115] = std::uint8_t(ns >> 8);
            h[116] = 500 & 0xFF;
            h[117] = 500 >> 8;
            ok = ::pwrite(fd, h, 240, off_t(i * trace_bytes)) == 240;
        }
    }
    ::close(fd);
    if (!ok) {
        std::remove(path.c_str());
        GTEST_SKIP() << "cannot write a sparse file here";
    }
    const auto h = ts::header(idl_read_su_header, path);
    EXPECT_EQ(h.rc, 0);
    EXPECT_EQ(h.err, "");
    EXPECT_EQ(h.ntraces, ntraces);
    EXPECT_EQ(h.nsamples, ns);
    // The whole array is about 5 GiB in memory; read it in two calls' worth:
    // the full read is what users do, so do it when the memory is there.
    const std::size_t total = std::size_t(ntraces) * ns;
    std::vector<float> data;
    try {
        data.assign(total, ts::fill);
    } catch (const std::bad_alloc &) {
        std::remove(path.c_str());
        GTEST_SKIP() << "not enough memory for a 5 GiB array";
    }
    ts::idl_string s(path);
    std::int32_t ntr = std::int32_t(ntraces), nsm = ns;
    void *argv[4] = {&s.desc, &ntr, &nsm, data.data()};
    EXPECT_EQ(idl_read_su_traces(4, argv), 0);
    for (std::int64_t i : {std::int64_t(0), std::int64_t(2), ntraces - 3, ntraces - 1})
        for (int j : {0, 1, ns - 1})
            EXPECT_EQ(data[std::size_t(i) * ns + std::size_t(j)], suw::sample_value(i % 1000, j)) << i;
    EXPECT_EQ(data[std::size_t(ntraces / 2) * ns], 0.0f);  // the hole
    std::remove(path.c_str());
}

#endif

} // namespace
