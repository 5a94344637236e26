// The SEG-Y reader on files the tests make: every sample format in both
// byte orders, the byte order told by the constant and by the fit of the
// binary header, extended textual headers, revision 2's extended counts
// and interval, traces of their own lengths, and the files it refuses
// with the line that says why; truncated at every length, it never reads
// past the file or the array.
#include "segy/segy_ibm.h"
#include "segy/segy_reader.h"
#include "segy_test_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

void take(void *ctx, const char *text, std::size_t length)
{
    static_cast<std::string *>(ctx)->append(text, length);
}

struct scan_result {
    std::int32_t error = 0, ntraces = -1, nsamples = -1;
    float dt = -1;
    segy_layout layout;
    std::vector<std::int64_t> trace_samples;
    std::vector<std::int32_t> tracl;
    std::string lines;
};

void on_header(void *ctx, std::int32_t, const std::uint8_t *header, std::int64_t samples, su_byte_order order)
{
    auto *r = static_cast<scan_result *>(ctx);
    r->trace_samples.push_back(samples);
    r->tracl.push_back(static_cast<std::int32_t>(su_load32(header, order)));
}

scan_result scan(const std::string &path)
{
    scan_result r;
    const segy_visitor visitor{&r, nullptr, on_header};
    const diag_sink sink{take, &r.lines};
    segy_scan(path.c_str(), &visitor, &sink, &r.ntraces, &r.nsamples, &r.dt, &r.error, &r.layout);
    return r;
}

struct read_result {
    std::int32_t error = 0;
    std::vector<float> data;
    std::string lines;
};

read_result read(const std::string &path, std::int32_t ntraces, std::int32_t nsamples)
{
    read_result r;
    r.data.assign(std::size_t(ntraces) * std::size_t(nsamples > 0 ? nsamples : 0), -999.0f);
    const diag_sink sink{take, &r.lines};
    segy_read(path.c_str(), ntraces, nsamples, r.data.data(), &sink, &r.error);
    return r;
}

std::vector<float> expected(const std::vector<syw::trace> &traces, std::size_t width)
{
    std::vector<float> v;
    for (const syw::trace &t : traces)
        for (std::size_t i = 0; i < width; ++i)
            v.push_back(i < t.samples.size() ? static_cast<float>(t.samples[i]) : 0.0f);
    return v;
}

TEST(SegyRead, EveryFormatInBothOrders)
{
    struct {
        int format;
        std::vector<double> extremes;  // values at the format's ends
    } const cases[] = {
        {1, {-118.625, 7.2e-10, 1e30}},
        {2, {-2147483648.0, 2147483647.0}},
        {3, {-32768, 32767}},
        {5, {-0.1f, 3.4e38f}},
        {6, {-1e300 * 0 - 0.1, 1.0 / 3}},
        {7, {-8388608, 8388607}},
        {8, {-128, 127}},
        {9, {-9223372036854775807.0 - 1, 9007199254740993.0}},
        {10, {4294967295.0, 0}},
        {11, {65535, 0}},
        {12, {18446744073709549568.0, 1}},
        {15, {16777215, 0}},
        {16, {255, 0}},
    };
    for (const auto &c : cases)
        for (bool big : {true, false}) {
            syw::file f;
            f.big = big;
            f.order_constant = !big;
            f.format = c.format;
            f.traces = syw::ramp_traces(3, 7);
            f.traces[1].samples.insert(f.traces[1].samples.end(), c.extremes.begin(), c.extremes.end());
            f.traces[1].samples.resize(7);
            const std::string path = ts::write_file("f.sgy", syw::make(f));
            const scan_result s = scan(path);
            SCOPED_TRACE("format " + std::to_string(c.format) + (big ? " big" : " little"));
            ASSERT_EQ(s.error, 0) << s.lines;
            EXPECT_EQ(s.ntraces, 3);
            EXPECT_EQ(s.nsamples, 7);
            EXPECT_FLOAT_EQ(s.dt, 0.001f);
            EXPECT_EQ(s.layout.order, big ? su_byte_order::big : su_byte_order::little);
            EXPECT_EQ(s.tracl, (std::vector<std::int32_t>{1, 2, 3}));
            const read_result r = read(path, 3, 7);
            ASSERT_EQ(r.error, 0) << r.lines;
            EXPECT_EQ(r.lines, "");
            std::vector<float> want = expected(f.traces, 7);
            if (c.format == 1)  // the nearest float of the IBM value
                for (std::size_t i = 0; i < want.size(); ++i)
                    want[i] = segy_ibm_to_float(syw::ibm_of(f.traces[i / 7].samples[i % 7]));
            EXPECT_EQ(r.data, want);
        }
}

TEST(SegyRead, ByteOrderByConstantOrByFit)
{
    struct {
        bool big, constant;
        int format;
        std::int64_t samples;
    } const cases[] = {
        {true, false, 5, 7},     // the standard's order
        {true, true, 5, 7},
        {false, true, 5, 7},     // said by the constant
        {false, false, 5, 7},    // format 5 reads 0x0500 big-endian
        {false, false, 1, 256},  // 1 and 256 read 256 and 1 big-endian: only little fits
    };
    for (const auto &c : cases) {
        syw::file f;
        f.big = c.big;
        f.order_constant = c.constant;
        f.format = c.format;
        f.traces = syw::ramp_traces(4, int(c.samples));
        const std::string path = ts::write_file("o.sgy", syw::make(f));
        const scan_result s = scan(path);
        ASSERT_EQ(s.error, 0) << s.lines;
        EXPECT_EQ(s.layout.order, c.big ? su_byte_order::big : su_byte_order::little) << c.big << c.constant;
        EXPECT_EQ(s.ntraces, 4);
        EXPECT_EQ(s.nsamples, c.samples);
    }
}

TEST(SegyRead, ExtendedTextualHeadersSkipped)
{
    for (bool ebcdic : {true, false})
        for (int count : {2, -1}) {
            syw::file f;
            f.ebcdic = ebcdic;
            f.extended = count;
            f.extended_written = count > 0 ? count : 3;
            f.traces = syw::ramp_traces(2, 5);
            const std::string path = ts::write_file("x.sgy", syw::make(f));
            const scan_result s = scan(path);
            ASSERT_EQ(s.error, 0) << s.lines;
            EXPECT_EQ(s.layout.ebcdic, ebcdic);
            EXPECT_EQ(s.layout.extended_headers, f.extended_written);
            EXPECT_EQ(s.layout.first_trace, 3600 + 3200 * f.extended_written);
            EXPECT_EQ(s.ntraces, 2);
            EXPECT_EQ(read(path, 2, 5).data, expected(f.traces, 5));
        }
}

TEST(SegyRead, RevisionTwoExtendedCountsAndInterval)
{
    syw::file f;
    f.major = 2;
    f.fixed = 1;
    f.samples = 0;
    f.interval = 62;
    f.traces = syw::ramp_traces(2, 70000);
    const double interval = 62.5;
    std::uint64_t bits;
    std::memcpy(&bits, &interval, 8);
    f.fields = {{segy_field::extended_samples_per_trace, 70000},
                {segy_field::extended_sample_interval, bits},
                {segy_field::traces_in_file, 2}};
    for (syw::trace &t : f.traces)
        t.ns_word = 70000 - 65536;  // what a 16-bit word makes of it: not read at flag 1
    const std::string path = ts::write_file("r2.sgy", syw::make(f));
    const scan_result s = scan(path);
    ASSERT_EQ(s.error, 0) << s.lines;
    EXPECT_EQ(s.nsamples, 70000);
    EXPECT_EQ(s.dt, static_cast<float>(62.5e-6));
    EXPECT_EQ(read(path, 2, 70000).data, expected(f.traces, 70000));

    // The traces-in-file count must be the file's.
    f.fields.back().second = 3;
    const scan_result wrong = scan(ts::write_file("r2n.sgy", syw::make(f)));
    EXPECT_EQ(wrong.error, 1);
    EXPECT_EQ(wrong.lines, "The binary header gives 3 traces in the file (bytes 3513-3520), but the file holds 2.\n");
}

TEST(SegyRead, TracesOfTheirOwnLength)
{
    syw::file f;
    f.traces = syw::ramp_traces(5, 4);
    f.traces[1].samples.resize(9, 5.0);
    f.traces[3].samples.resize(2);
    f.traces[4].ns_word = 0;  // left unset: the binary header's count
    f.traces[4].samples.resize(6, 1.0);
    f.samples = 6;
    const std::string path = ts::write_file("v.sgy", syw::make(f));
    const scan_result s = scan(path);
    ASSERT_EQ(s.error, 0) << s.lines;
    EXPECT_EQ(s.trace_samples, (std::vector<std::int64_t>{4, 9, 4, 2, 6}));
    EXPECT_EQ(s.nsamples, 9);
    EXPECT_EQ(read(path, 5, 9).data, expected(f.traces, 9));
    // An array too narrow for a trace is not written past.
    const read_result narrow = read(path, 5, 4);
    EXPECT_EQ(narrow.error, 1);
    EXPECT_EQ(narrow.lines, "Trace 2 holds 9 samples, more than the 4 of the array; nothing more was read.\n");

    // Long runs of equal traces between changes, in batches.
    syw::file g;
    g.traces = syw::ramp_traces(1500, 3);
    for (int k = 600; k < 1500; k += 301)
        g.traces[std::size_t(k)].samples.resize(8, 2.0);
    const std::string path_g = ts::write_file("w.sgy", syw::make(g));
    const scan_result sg = scan(path_g);
    ASSERT_EQ(sg.error, 0) << sg.lines;
    EXPECT_EQ(read(path_g, 1500, 8).data, expected(g.traces, 8));
}

// The read in windows hands over every trace once, in order, whole: the
// rows the read into one array gives, and each trace's own count.
struct windows_seen {
    std::vector<float> rows;
    std::vector<std::uint32_t> counts;
    std::vector<std::int32_t> tracl;
    std::int64_t next = 0;
    std::int32_t width = 0;
    bool in_order = true;
};

void on_window(void *ctx, std::int64_t first, std::int64_t count, const std::uint8_t *headers, const float *samples,
               const std::uint32_t *counts, su_byte_order order)
{
    auto &w = *static_cast<windows_seen *>(ctx);
    w.in_order = w.in_order && first == w.next;
    w.next = first + count;
    w.rows.insert(w.rows.end(), samples, samples + count * w.width);
    w.counts.insert(w.counts.end(), counts, counts + count);
    for (std::int64_t k = 0; k < count; ++k)
        w.tracl.push_back(static_cast<std::int32_t>(su_load32(headers + 240 * k, order)));
}

TEST(SegyRead, InWindowsAsIntoOneArray)
{
    syw::file f;
    f.format = 1;
    f.traces = syw::ramp_traces(9, 4);
    f.traces[2].samples.resize(7, 3.0);
    f.traces[6].samples.resize(1);
    const std::string path = ts::write_file("win.sgy", syw::make(f));
    const read_result whole = read(path, 9, 7);
    ASSERT_EQ(whole.error, 0) << whole.lines;
    for (std::uint64_t window : {std::uint64_t(1), std::uint64_t(2 * (240 + 28)), std::uint64_t(1) << 20}) {
        windows_seen w;
        w.width = 7;
        std::int32_t error = -1;
        std::string lines;
        const diag_sink sink{take, &lines};
        segy_read_each(path.c_str(), 9, 7, segy_trace_visitor{&w, on_window}, window, &sink, &error);
        EXPECT_EQ(error, 0) << lines;
        EXPECT_TRUE(w.in_order);
        EXPECT_EQ(w.rows, whole.data) << window;
        EXPECT_EQ(w.counts, (std::vector<std::uint32_t>{4, 4, 7, 4, 4, 4, 1, 4, 4}));
        EXPECT_EQ(w.tracl, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
    // Cut inside trace 8: the seven whole traces are handed over, then the
    // read fails with the reader's line.
    syw::bytes cut = syw::make(f);
    cut.resize(cut.size() - 240 - 16 - 5);
    const std::string cut_path = ts::write_file("wincut.sgy", cut);
    windows_seen w;
    w.width = 7;
    std::int32_t error = -1;
    std::string lines;
    const diag_sink sink{take, &lines};
    segy_read_each(cut_path.c_str(), 9, 7, segy_trace_visitor{&w, on_window}, 2 * (240 + 28), &sink, &error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(w.tracl, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_NE(lines, "");
}

TEST(SegyRead, RefusedWithTheReason)
{
    struct {
        const char *what;
        syw::file f;
        const char *line;
    } cases[] = {
        {"format 4", {}, "Sample format code 4 (4-byte fixed point with gain, bytes 3225-3226) is obsolete and is not read.\n"},
        {"format 13", {}, "Sample format code 13 (bytes 3225-3226) is no SEG-Y sample format.\n"},
        {"extended headers past the end", {}, "The binary header announces 9 extended textual headers (bytes 3505-3506), which end at byte 32400, past the end of the file (4720 bytes).\n"},
        {"no end stanza", {}, "The extended textual headers (bytes 3505-3506: -1) end without a ((SEG: EndText)) stanza before the end of the file (4720 bytes).\n"},
        {"additional trace headers", {}, "The binary header announces up to 1 additional 240-byte trace headers (bytes 3507-3510); traces with more than one trace header are not read.\n"},
        {"first trace past the end", {}, "The binary header puts the first trace at byte 99999 (bytes 3521-3528), past the end of the file.\n"},
    };
    cases[0].f.format = 4;
    cases[1].f.format = 13;
    cases[2].f.extended = 9;
    cases[3].f.extended = -1;
    cases[4].f.major = 2;
    cases[4].f.fields = {{segy_field::additional_trace_headers, 1}};
    cases[5].f.major = 2;
    cases[5].f.fields = {{segy_field::first_trace_offset, 99999}};
    for (auto &c : cases) {
        c.f.traces = syw::ramp_traces(4, 10);
        const std::string path = ts::write_file("bad.sgy", syw::make(c.f));
        const scan_result s = scan(path);
        EXPECT_EQ(s.error, 1) << c.what;
        EXPECT_EQ(s.lines, c.line) << c.what;
        const read_result r = read(path, 4, 10);
        EXPECT_EQ(r.error, 1) << c.what;
        EXPECT_EQ(r.lines, c.line) << c.what;
    }
}

TEST(SegyRead, DoublesBeyondFloatSaidInALine)
{
    syw::file f;
    f.format = 6;
    f.traces = syw::ramp_traces(3, 4);
    f.traces[1].samples[2] = 1e39;
    f.traces[2].samples[0] = -1e300;
    f.traces[2].samples[1] = std::numeric_limits<double>::infinity();  // an infinity already
    const std::string path = ts::write_file("d.sgy", syw::make(f));
    const read_result r = read(path, 3, 4);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.lines, "2 samples (the first in trace 2) lie beyond the range of a 32-bit float and are stored as infinities.\n");
    EXPECT_EQ(r.data[6], std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.data[8], -std::numeric_limits<float>::infinity());
}

TEST(SegyRead, TruncatedAtEveryLength)
{
    syw::file f;
    f.format = 3;
    f.traces = syw::ramp_traces(3, 5);
    const syw::bytes whole = syw::make(f);
    const std::int64_t trace = 240 + 10;
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::string path = ts::write_file("t.sgy", syw::bytes(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
        const scan_result s = scan(path);
        const std::int64_t past = std::int64_t(n) - 3600;
        if (n < 3600) {
            EXPECT_EQ(s.error, 1);
            EXPECT_EQ(s.lines, "The file holds " + std::to_string(n) +
                                   " bytes, fewer than the 3600 of a SEG-Y textual and binary header.\n");
        } else if (past % trace == 0) {
            EXPECT_EQ(s.error, 0) << n;
            EXPECT_EQ(s.ntraces, past / trace);
        } else {
            EXPECT_EQ(s.error, 1) << n;
            EXPECT_NE(s.lines, "") << n;
        }
        // The whole file's counts, read from the cut file: what is there
        // is stored and the rest of the array is not written past.
        const read_result r = read(path, 3, 5);
        EXPECT_EQ(r.error, 1) << n;
        EXPECT_NE(r.lines, "") << n;
        const std::vector<float> want = expected(f.traces, 5);
        const std::int64_t whole_samples = past < 0 ? 0 : (past / trace) * 5 + std::max<std::int64_t>(0, (past % trace - 240) / 2);
        for (std::int64_t i = 0; i < whole_samples && n >= 3600; ++i)
            ASSERT_EQ(r.data[std::size_t(i)], want[std::size_t(i)]) << n << " " << i;
    }
}

TEST(SegyRead, ByContent)
{
    syw::file f;
    f.traces = syw::ramp_traces(2, 5);
    const std::string path = ts::write_file("c.sgy", syw::make(f));
    seis_file file;
    ASSERT_TRUE(file.open(path.c_str()));
    EXPECT_TRUE(segy_by_content(file));
    // A binary header that gives no samples, or no format, is not enough;
    // nor is a textual header that is no text.
    syw::file none = f;
    none.samples = 0;
    syw::file no_format = f;
    no_format.format = 0;
    syw::bytes noise = syw::make(f);
    for (std::size_t i = 0; i < 3200; ++i)
        noise[i] = std::uint8_t(i * 37 % 32);
    for (const syw::bytes &b : {syw::make(none), syw::make(no_format), noise}) {
        seis_file other;
        ASSERT_TRUE(other.open(ts::write_file("n.sgy", b).c_str()));
        EXPECT_FALSE(segy_by_content(other));
    }
}

} // namespace
