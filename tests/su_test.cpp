// The SU reader: the header scan and the trace read.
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

TEST(SuHeader, CountsTracesAndConvertsTheInterval)
{
    struct interval_case {
        std::uint16_t dt;
        float seconds;
    } cases[] = {{250, 0.00025f}, {1000, 0.001f}, {4000, 0.004f}, {0, 0.0f}, {65535, 0.065535f}};
    for (const auto &c : cases) {
        const auto r = scan("ok.su", suw::make_file(5, 100, c.dt));
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.ntraces, 5);
        EXPECT_EQ(r.nsamples, 100);
        EXPECT_EQ(ts::bits(r.dt), ts::bits(float(double(c.dt) * 1e-6))) << c.dt;
        EXPECT_EQ(ts::bits(r.dt), ts::bits(c.seconds)) << c.dt;
    }
}

TEST(SuHeader, CountsAboveSignedSixteenBitsAreUnsigned)
{
    const auto r = scan("wide.su", suw::make_file(2, 40000, 50000));
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.ntraces, 2);
    EXPECT_EQ(r.nsamples, 40000);
    EXPECT_EQ(ts::bits(r.dt), ts::bits(0.05f));
}

TEST(SuHeader, ChangesFailOnTheTraceThatChanges)
{
    struct change_case {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> traces;  // ns, dt
        std::string err;
        std::int32_t ntraces;
    } cases[] = {
        {{{10, 250}, {10, 250}, {10, 500}},
         "Function read_segy_header_su.\nSampling rate changed on trace 3.\n", 3},
        {{{500, 250}, {501, 250}}, "Function read_segy_header_su.\nNumber of samples changed on trace 2.\n", 2},
        {{{10, 250}, {11, 500}}, "Function read_segy_header_su.\nNumber of samples changed on trace 2.\n", 2},
    };
    for (const auto &c : cases) {
        bytes b;
        for (auto [ns, dt] : c.traces)
            suw::append_trace(b, ns, dt, std::vector<float>(ns, 1.0f));
        const auto r = scan("change.su", b);
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.ntraces, c.ntraces);
        EXPECT_EQ(r.nsamples, -7);  // untouched after a failed scan
        EXPECT_EQ(r.dt, -7.0f);
    }
}

TEST(SuHeader, PartialHeadersAreNotCounted)
{
    auto b = suw::make_file(3, 10, 1000);
    b.resize(b.size() + 239, 0);
    auto r = scan("partial.su", b);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.ntraces, 3);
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

TEST(SuTraces, ReadsEachTraceAtItsIndex)
{
    const std::string path = ts::write_file("four.su", suw::make_file(4, 25, 250));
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

TEST(SuTraces, CutShortLastTraceIsCountedThenFailsToRead)
{
    auto b = suw::make_file(3, 10, 1000);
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
TEST(SuTraces, CutAnywhereFailsOnTheTraceItCuts)
{
    const int ntr = 1100, ns = 3;
    const std::size_t tb = 240 + 4 * ns;
    const auto whole = suw::make_file(ntr, ns, 250);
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

TEST(SuTraces, CountsThatReadNothing)
{
    const std::string path = ts::write_file("counts.su", suw::make_file(2, 10, 1000));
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
