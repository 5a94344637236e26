// seisio convert as its users run it, on files the tests' writers make:
// the output read back by the library's own SU routines (and by segyio's
// SU reader where it is installed) must give every input's samples bit for
// bit and the header words of docs/seisio.md's table; a conversion that is
// refused leaves nothing behind and an existing output as it was.
#include "cli_run.h"
#include "seg2_writer.h"
#include "su/su_header_words.h"
#include "su_writer.h"
#include "test_support.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using cli_run::json;
using cli_run::folder;
using cli_run::matches;
using cli_run::names_in;
using cli_run::parse;
using cli_run::put;
using cli_run::run_program;
using cli_run::seisio;
using cli_run::slurp;
using words = std::map<std::string, std::int64_t>;

// The second line of the refusal of an interval that dt cannot hold.
const std::string ways_out = "seisio convert: write SEG-Y (-o NAME.sgy), which holds the interval exactly, or give "
                             "--round-dt to write the nearest whole microsecond in dt\n";

// ---------------------------------------------------------------- reading back

// An SU file as the library's two SU routines read it, with each header
// as stored.
struct su_back {
    // The start value of -1 is not a success, so read_rc fails an assertion on 0 when the header
    // query failed and the trace read was not made.
    int query_rc = -1, read_rc = -1;
    std::int32_t ntraces = 0, ns = 0;
    std::vector<float> samples;
    std::vector<std::vector<std::uint8_t>> headers;
    // Standard error of the header query, followed by that of the trace read when it ran.
    std::string err;
};

// The header query comes first because its counts size the trace read. The library routines hand
// back no raw headers, so those are cut from the file's bytes afterwards.
su_back read_su(const std::string &path)
{
    su_back b;
    const auto h = ts::header(idl_read_su_header, path);
    b.query_rc = h.rc;
    b.err = h.err;
    // After a failed query the counts stay 0 and both vectors empty, so callers assert query_rc,
    // read_rc or the number of headers before they index.
    if (h.rc != 0)
        return b;
    b.ntraces = h.ntraces;
    b.ns = h.nsamples;
    const auto t = ts::traces(idl_read_su_traces, path, h.ntraces, h.nsamples,
                              std::size_t(h.ntraces) * std::size_t(h.nsamples));
    b.read_rc = t.rc;
    b.err += t.err;
    b.samples = t.data;
    const std::string bytes = slurp(path);
    // The stride is one header plus its samples, 240 + 4 * 8 = 272 bytes for 8 samples, so headers
    // are taken at 0, 272, 544 and so on. A tail shorter than 240 bytes is not taken as a header.
    for (std::size_t at = 0; at + 240 <= bytes.size(); at += 240 + 4 * std::size_t(h.nsamples))
        b.headers.emplace_back(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 240));
    return b;
}

// An unknown name records a failure and still returns a valid reference, so the caller goes on
// with the table's first word and the test fails without a crash.
const su_header_word &word_named(const std::string &name)
{
    for (const su_header_word &w : su_header_words)
        if (name == w.name)
            return w;
    ADD_FAILURE() << "no SU header word " << name;
    return su_header_words[0];
}

// Bridges the test writer's order type and the reader's, which are separate enumerations.
su_byte_order order_of(suw::order o) { return o == suw::order::little ? su_byte_order::little : su_byte_order::big; }

// The order passed is that of the file the header came from. A test that compares an input with
// the output therefore may need a different order for each side.
std::int64_t word(const std::vector<std::uint8_t> &header, const std::string &name, suw::order o)
{
    return su_word_int(header.data(), word_named(name), order_of(o));
}

// Expects each named word of the header.
void expect_words(const std::vector<std::uint8_t> &header, const words &want, suw::order o, const std::string &what)
{
    // Words that are not listed in want are not looked at, so a case names just those it is about.
    for (const auto &[name, value] : want)
        EXPECT_EQ(word(header, name, o), value) << what << ": " << name;
}

// A SEG-2 file's samples as the library's trace read gives them, trace
// after trace (each from the sum of the counts before it).
std::vector<float> seg2_samples(const std::string &path)
{
    // EXPECT is used here because GoogleTest's fatal ASSERT macros return without a value and so
    // do not compile in a function that returns one.
    const auto h = ts::header(idl_read_seg2_header, path);
    EXPECT_EQ(h.rc, 0) << h.err;
    const auto t = ts::traces(idl_read_seg2_traces, path, h.ntraces, h.nsamples,
                              std::size_t(h.ntraces) * std::size_t(h.nsamples));
    EXPECT_EQ(t.rc, 0) << t.err;
    return t.data;
}

// Expects trace `i` of the output to hold `want` then zeros, bit for bit.
void expect_trace(const su_back &b, std::size_t i, const float *want, std::size_t n, const std::string &what)
{
    // Guards the pointer arithmetic below. A fatal failure leaves only this helper, and the
    // calling test carries on with its next trace.
    ASSERT_LT(i, std::size_t(b.ntraces)) << what;
    const float *got = b.samples.data() + i * std::size_t(b.ns);
    for (std::size_t j = 0; j < std::size_t(b.ns); ++j) {
        // Bit patterns are compared, not values: padding must be positive zero, since -0.0 has the
        // bits 0x80000000, and a NaN matches an identical NaN. With n 5 and b.ns 8, samples 5 to 7
        // must be 0.
        const std::uint32_t expected = j < n ? ts::bits(want[j]) : 0u;
        if (ts::bits(got[j]) != expected) {
            ADD_FAILURE() << what << ": output trace " << i + 1 << " sample " << j << " is " << got[j]
                          << ", not " << (j < n ? want[j] : 0.0f);
            // Stops at the first difference, so a trace that is wrong throughout gives one message
            // and not one for each sample.
            return;
        }
    }
}

// ---------------------------------------------------------------- inputs

// A SEG-2 trace of format code 4 with samples distinct from every other.
seg2w::trace seg2_trace(int seed, std::uint32_t ns, std::vector<std::string> strings)
{
    std::vector<double> v;
    // Sample j is seed * 100 + j + 0.25, so seed 2 gives 200.25, 201.25 and so on. Seeds stay
    // apart for up to 100 samples, and a quarter is exact in a 32-bit float, which lets the
    // results be compared exactly.
    for (std::uint32_t j = 0; j < ns; ++j)
        v.push_back(seed * 100.0 + j + 0.25);
    seg2w::trace t = seg2w::make_trace(4, v);
    t.strings = std::move(strings);
    return t;
}

seg2w::bytes seg2_file(std::vector<std::string> file_strings, std::vector<seg2w::trace> traces)
{
    seg2w::file f;
    f.strings = std::move(file_strings);
    f.traces = std::move(traces);
    return seg2w::build(f).data;
}

// A record of three traces with their geometry, the first in the 20-bit
// packed format with a descaling factor, the last shorter.
seg2w::bytes field_record()
{
    seg2w::file f;
    f.strings = {"ACQUISITION_DATE 17/10/2021", "ACQUISITION_TIME 08:05:09", "SHOT_SEQUENCE_NUMBER 7"};
    // The sample 32767 * 4 is 131068, more than 16 bits can hold, so the packed format needs its
    // exponent for it. Positive, negative and small values stand beside it.
    seg2w::trace packed = seg2w::make_trace(3, {1000, -2000, 3, 32767 * 4, 5, 6, -7, 8}, "0.0005",
                                            {"DESCALING_FACTOR 0.125", "STACK 2"});
    f.traces.push_back(packed);
    // Only this trace has a DELAY, so it differs from both neighbours: that gives the two delay
    // warnings expected later, and a delrt of -10 milliseconds.
    f.traces.push_back(seg2_trace(2, 8, {"SAMPLE_INTERVAL 0.0005", "DELAY -0.010"}));
    // Five samples against eight in the other traces, which makes the conversion pad this one with
    // three zeros.
    f.traces.push_back(seg2_trace(3, 5, {"SAMPLE_INTERVAL 0.0005"}));
    // Pairs of source and receiver location. The most decimals in x or y is two (12.25), which
    // sets scalco to -100 for all three traces, and the most in an elevation is one (100.5), which
    // sets scalel to -10. The last receiver has x alone, so its y and elevation become 0.
    const std::vector<std::pair<std::string, std::string>> geometry = {
        {"10.5", "12.25 3 100"}, {"10.5", "14.25 3 100.5"}, {"10.5", "8"}};
    // Channel numbers start at 20, not 1, so tracf cannot be confused with the trace's position in
    // the file.
    for (std::size_t i = 0; i < 3; ++i) {
        f.traces[i].strings.push_back("CHANNEL_NUMBER " + std::to_string(20 + i));
        f.traces[i].strings.push_back("SOURCE_LOCATION " + geometry[i].first);
        f.traces[i].strings.push_back("RECEIVER_LOCATION " + geometry[i].second);
    }
    return seg2w::build(f).data;
}

// ---------------------------------------------------------------- every input

class Converted : public ::testing::TestWithParam<suw::order> {};

// A SEG-2 record and SU files of both byte orders into one file: the
// library reads every input's samples back (shorter traces padded with
// zeros), the SEG-2 words of the table, the SU headers as stored.
TEST_P(Converted, EveryInputsSamplesAndWords)
{
    const suw::order out_order = GetParam();
    const std::string dir = folder("in");
    const std::string seg2 = put(dir, "shot7.dat", field_record());
    // SU traces of 6 samples at 500 microseconds, with a few words set.
    suw::bytes su_le = suw::make_file(2, 6, 500);
    // Index 8 is the low byte of a little-endian word, and the indexes below 240 reach the first
    // trace's header only; the second trace keeps what the writer gave it.
    su_le[8] = 99;     // fldr
    su_le[70] = 0x9c;  // scalco -100
    su_le[71] = 0xff;
    su_le[72] = 0x39;  // sx 12345
    su_le[73] = 0x30;
    const std::string little = put(dir, "a.su", su_le);
    const std::string big = put(dir, "b.su", suw::make_file(1, 8, 500, suw::order::big));
    const std::string out = dir + "/out.su";

    std::vector<std::string> args = {"convert", seg2, little, big, "-o", out, "--json"};
    if (out_order == suw::order::big)
        args.push_back("--big-endian");
    const auto r = seisio(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const json doc = parse(r.out);
    // The record gives 3 traces, the little-endian file 2 and the big-endian file 1. The output
    // takes the longest count, 8, so the record's third trace and both 6-sample traces are padded:
    // 3 in all.
    EXPECT_EQ(doc["traces"], 6);
    EXPECT_EQ(doc["samples_per_trace"], 8);
    EXPECT_EQ(doc["byte_order"], suw::name(out_order));
    EXPECT_EQ(doc["padded_traces"], 3);
    EXPECT_EQ(doc["inputs"][2]["byte_order"], "big");
    // The whole array is compared, so order counts: the padding lines in input order come first,
    // then the library's warnings. These are reported without failing the conversion, although
    // their text says ERROR.
    const json want_problems = {
        seg2 + " trace 3 (output trace 3): 5 samples, padded with 3 zeros to 8",
        little + " traces 1-2 (output traces 4-5): 6 samples, padded with 2 zeros to 8",
        // The library's warnings, as its trace read writes them.
        seg2 + ": ERROR: The time delays for traces   1 and   2 differ.",
        seg2 + ": ERROR: The time delays for traces   2 and   3 differ.",
        seg2 + ": ERROR: The number of samples for traces   2 and   3 differ."};
    EXPECT_EQ(doc["problems"], want_problems);
    // Lists just the inputs and the output, so a temporary file left beside them would fail here.
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a.su", "b.su", "out.su", "shot7.dat"}));

    const su_back b = read_su(out);
    ASSERT_EQ(b.query_rc, 0) << b.err;
    ASSERT_EQ(b.read_rc, 0) << b.err;
    ASSERT_EQ(b.ntraces, 6);
    ASSERT_EQ(b.ns, 8);
    ASSERT_EQ(b.headers.size(), 6u);

    // The expected values come from the library's own read of the input, so the packed format's
    // decoding and descaling are not worked out a second time here.
    const std::vector<float> s2 = seg2_samples(seg2);
    const std::size_t counts[3] = {8, 8, 5};
    // The record's samples are packed without padding, so its traces start at 0, 8 and 16. The
    // offset must advance before the index does: the other way round, the first count would be
    // skipped and counts[3] read past the array.
    for (std::size_t i = 0, at = 0; i < 3; at += counts[i], ++i)
        expect_trace(b, i, s2.data() + at, counts[i], "SEG-2");
    // Each input is read back on its own and has its own stride: trace i of the little-endian file
    // starts at 6 * i there, but at 8 * (3 + i) in the output.
    const su_back in_le = read_su(little), in_be = read_su(big);
    for (std::size_t i = 0; i < 2; ++i)
        expect_trace(b, 3 + i, in_le.samples.data() + 6 * i, 6, "little-endian SU");
    expect_trace(b, 5, in_be.samples.data(), 8, "big-endian SU");

    // Words that are the same for the record's three traces. Source x 10.5 at scalco -100 is
    // stored as 1050, and 17 October 2021 is day 273 + 17 = 290 of the year.
    const words common = {{"trid", 1},   {"counit", 1}, {"ns", 8},     {"dt", 500},   {"fldr", 7},
                          {"scalco", -100}, {"scalel", -10}, {"sx", 1050}, {"sy", 0},   {"selev", 0},
                          {"year", 2021}, {"day", 290},  {"hour", 8},   {"minute", 5}, {"sec", 9}};
    // Offset is receiver x minus source x in whole units: 12.25 - 10.5 = 1.75 gives 2, 3.75 gives
    // 4, and 8 - 10.5 = -2.5 rounds away from zero to -3. Elevations 100 and 100.5 at scalel -10
    // give 1000 and 1005.
    const words per_trace[3] = {
        {{"tracl", 1}, {"tracr", 1}, {"tracf", 20}, {"gx", 1225}, {"gy", 300}, {"gelev", 1000}, {"offset", 2},
         {"delrt", 0}},
        {{"tracl", 2}, {"tracr", 2}, {"tracf", 21}, {"gx", 1425}, {"gy", 300}, {"gelev", 1005}, {"offset", 4},
         {"delrt", -10}},
        {{"tracl", 3}, {"tracr", 3}, {"tracf", 22}, {"gx", 800}, {"gy", 0}, {"gelev", 0}, {"offset", -3},
         {"delrt", 0}}};
    for (std::size_t i = 0; i < 3; ++i) {
        expect_words(b.headers[i], common, out_order, "SEG-2 trace " + std::to_string(i + 1));
        expect_words(b.headers[i], per_trace[i], out_order, "SEG-2 trace " + std::to_string(i + 1));
    }
    // SU headers as stored, in the output's byte order, but for the
    // padded count.
    const std::vector<std::vector<std::uint8_t>> &le_headers = in_le.headers;
    // Output traces 4 to 6 against the SU inputs they came from, each header read in its own
    // file's order. The headers' own trace numbers must come through as stored.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto &in_header = i < 2 ? le_headers[i] : in_be.headers[0];
        const suw::order in_order = i < 2 ? suw::order::little : suw::order::big;
        // Goes through the whole table of header words, so a word that the conversion fails to
        // swap shows up even if no case names it. Float words are left out because word() reads
        // integers.
        for (const su_header_word &w : su_header_words) {
            if (w.type == su_word_type::float32)
                continue;
            const std::int64_t want = std::string(w.name) == "ns" ? 8 : word(in_header, w.name, in_order);
            EXPECT_EQ(word(b.headers[3 + i], w.name, out_order), want) << "SU trace " << i + 1 << ": " << w.name;
        }
    }
    // Equality with the input would also hold if both sides were misread alike, so the two values
    // set by hand above are checked against fixed numbers.
    EXPECT_EQ(word(b.headers[3], "sx", out_order), 12345);
    EXPECT_EQ(word(b.headers[3], "scalco", out_order), -100);
}

// segyio's SU reader takes the same file to the same samples and words.
TEST_P(Converted, SegyioReadsTheSameSamplesAndWords)
{
    const suw::order out_order = GetParam();
    const std::string dir = folder("in");
    const std::string seg2 = put(dir, "shot7.dat", field_record());
    const std::string su = put(dir, "a.su", suw::make_file(2, 6, 500, suw::order::big));
    const std::string out = dir + "/out.su";
    std::vector<std::string> args = {"convert", seg2, su, "-o", out};
    if (out_order == suw::order::big)
        args.push_back("--big-endian");
    const auto r = seisio(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Without --json the lines go to standard error, the summary to
    // standard output.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "seisio convert: " + seg2 + " trace 3 (output trace 3): 5 samples, padded with 3 zeros to 8\n");
    // The summary counts 3 traces from the record and 2 from the SU file, all at the longest count
    // of 8.
    EXPECT_EQ(r.out, out + ": 5 traces of 8 samples at 500 microseconds, " + suw::name(out_order) +
                         "-endian, from 2 files\n");

    // The order of this list is also the order of the columns the script prints, so position k
    // below stands for the same name in both.
    const std::vector<std::string> names = {"tracl", "tracr", "fldr",  "tracf", "trid",  "offset", "gelev",
                                            "scalel", "scalco", "sx",   "gx",    "gy",    "counit", "delrt",
                                            "ns",    "dt",    "year",  "day",   "hour",  "minute", "sec"};
    // The script's arguments are the file, its byte order, then one position for each word.
    // Positions count from 1, as in the SEG-Y tables, while the table's offsets count from 0: ns
    // at offset 114 is passed as 115.
    std::vector<std::string> py = {SEISIO_TESTS_DIR "/segyio_read_su.py", out, suw::name(out_order)};
    for (const std::string &n : names)
        py.push_back(std::to_string(word_named(n).offset + 1));
    // The skip comes after the checks of the command's own output, so those still run on a machine
    // without this interpreter.
    if (!fs::exists(SEISIO_SYSTEM_PYTHON))
        GTEST_SKIP() << SEISIO_SYSTEM_PYTHON " is absent";
    const auto s = run_program(SEISIO_SYSTEM_PYTHON, py);
    // Exit status 77 is the usual sign for a skipped test; here the script uses it to say that
    // segyio cannot be used. Another status than 0 is a failure.
    if (s.status == 77)
        GTEST_SKIP() << "segyio is not installed for " SEISIO_SYSTEM_PYTHON " (Debian: python3-segyio)";
    ASSERT_EQ(s.status, 0) << s.err;
    const json doc = parse(s.out);
    const su_back b = read_su(out);
    ASSERT_EQ(b.read_rc, 0) << b.err;
    // Both sizes are asserted first because the loops index the JSON arrays by the library's
    // counts.
    ASSERT_EQ(doc["traces"], b.ntraces);
    ASSERT_EQ(doc["samples_per_trace"], b.ns);
    for (std::size_t i = 0; i < std::size_t(b.ntraces); ++i) {
        for (std::size_t j = 0; j < std::size_t(b.ns); ++j)
            EXPECT_EQ(ts::bits(doc["samples"][i][j].get<float>()), ts::bits(b.samples[i * std::size_t(b.ns) + j]))
                << "trace " << i + 1 << " sample " << j;
        for (std::size_t k = 0; k < names.size(); ++k)
            EXPECT_EQ(doc["words"][i][k].get<std::int64_t>(), word(b.headers[i], names[k], out_order))
                << "trace " << i + 1 << ": " << names[k];
    }
}

// Each test above runs once per output order, and the order's name becomes the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(ByteOrders, Converted, ::testing::Values(suw::order::little, suw::order::big),
                         [](const auto &info) { return suw::name(info.param); });

// The example record that the build writes: its SEG-2 file converted gives
// the samples and geometry of its SU twin.
TEST(Convert, TheBundledRecordGivesItsSuTwin)
{
    const std::string record = SEISIO_EXAMPLE_RECORD;
    const std::string out = ts::scratch("shot1001.su");
    const auto r = seisio({"convert", record + "/shot1001.dat", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, out + ": 48 traces of 2000 samples at 250 microseconds, little-endian, from 1 file\n");
    // Both files go through the same helper, so the comparison is of two library reads. The counts
    // are asserted equal before the loop, since it uses them to index the twin's samples and
    // headers.
    const su_back got = read_su(out), twin = read_su(record + "/shot1001.su");
    ASSERT_EQ(got.read_rc, 0) << got.err;
    ASSERT_EQ(got.ntraces, twin.ntraces);
    ASSERT_EQ(got.ns, twin.ns);
    for (std::size_t i = 0; i < std::size_t(got.ntraces); ++i) {
        expect_trace(got, i, twin.samples.data() + i * std::size_t(twin.ns), std::size_t(twin.ns), "shot1001");
        // Only these words are compared with the twin; the file's remaining header words are not
        // held to match.
        for (const char *name : {"tracl", "tracr", "fldr", "tracf", "trid", "offset", "scalco", "sx", "gx", "ns", "dt"})
            EXPECT_EQ(word(got.headers[i], name, suw::order::little), word(twin.headers[i], name, suw::order::little))
                << "trace " << i + 1 << ": " << name;
    }
    // Reached after failed EXPECTs too, but not after a failed ASSERT, which leaves the converted
    // file in the scratch folder.
    std::remove(out.c_str());
}

// Real records, where the project has them: a Geode record converts to
// the library's samples and its strings' words; a Geode record at 62.5
// microseconds, which dt cannot hold, is refused with the ways out.
TEST(RealFiles, GeodeRecordsConvertOrAreRefused)
{
    const std::string dir = ts::realdata_dir();
    if (dir.empty())
        GTEST_SKIP() << ts::realdata_absent();
    const std::string geode = dir + "/geode_24ch_code4.dat", out = ts::scratch("geode.su");
    const auto r = seisio({"convert", geode, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const su_back b = read_su(out);
    ASSERT_EQ(b.read_rc, 0) << b.err;
    ASSERT_EQ(b.ntraces, 24);
    const std::vector<float> samples = seg2_samples(geode);
    for (std::size_t i = 0; i < 24; ++i) {
        expect_trace(b, i, samples.data() + i * 1500, 1500, "geode");
        // SOURCE_LOCATION -5.00, RECEIVER_LOCATION 0.00, 2.00, ...; DELAY
        // -0.500; ACQUISITION_DATE 09/Jun/2017, ACQUISITION_TIME 16:55:09.
        expect_words(b.headers[i],
                     {{"tracf", std::int64_t(i) + 1}, {"sx", -500}, {"gx", 200 * std::int64_t(i)}, {"scalco", -100},
                      {"offset", 5 + 2 * std::int64_t(i)}, {"delrt", -500}, {"dt", 1000}, {"year", 2017},
                      {"day", 160}, {"hour", 16}, {"minute", 55}, {"sec", 9}},
                     suw::order::little, "geode trace " + std::to_string(i + 1));
    }
    std::remove(out.c_str());
    const std::string fast = dir + "/geode_24ch_stack10_code4.dat";
    const auto refused = seisio({"convert", fast, "-o", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "seisio convert: " + fast +
                               " trace 1: its SAMPLE_INTERVAL 0.0000625 is not a whole number of microseconds, "
                               "which dt holds; nothing written\n" + ways_out);
    EXPECT_FALSE(fs::exists(out));
}

// ---------------------------------------------------------------- strings to words

struct words_case {
    const char *name;
    std::vector<std::string> file_strings;
    std::vector<std::string> trace_strings;  // SAMPLE_INTERVAL 0.00025 added
    // Coordinates are stored as the value times a power of ten, and scalco holds that power
    // negated: 1.5 with scalco -10 is 15. The decimals as written count, so 10.00 is stored as
    // 1000 with scalco -100. Only words named here are checked.
    words want;
    std::vector<std::string> lines = {};      // the problems; the file's path before one that begins with a blank
    const char *file_name = "rec.dat";
};

// Keeps a failing case's report to its name, as GoogleTest would otherwise print the struct's
// bytes.
void PrintTo(const words_case &c, std::ostream *os) { *os << c.name; }

// Each case is one SEG-2 file with one trace of four samples. A keyword is looked for in the
// trace's strings before the file's, and a trace string that cannot be parsed gives 0 without
// falling back: UnparsableTraceStrings has a readable SOURCE_LOCATION 5 in the file block, yet sx
// is 0.
class StringsToWords : public ::testing::TestWithParam<words_case> {};

TEST_P(StringsToWords, OneTrace)
{
    const words_case &c = GetParam();
    const std::string dir = folder("in");
    std::vector<std::string> strings = c.trace_strings;
    strings.push_back("SAMPLE_INTERVAL 0.00025");
    // The file's name is part of the input: without a shot number string, fldr is taken from the
    // digits that end the name, 1002 for line3_1002.sg2, and is 1 for a name without digits.
    const std::string in = put(dir, c.file_name, seg2_file(c.file_strings, {seg2_trace(1, 4, strings)}));
    const std::string out = dir + "/out.su";
    const auto r = seisio({"convert", in, "-o", out, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Made an array explicitly, since a default json value is null and would not equal the empty
    // list printed by a case without problems.
    json want_lines = json::array();
    for (const std::string &l : c.lines)
        want_lines.push_back(l[0] == ' ' ? in + l : l);
    EXPECT_EQ(parse(r.out)["problems"], want_lines);
    const su_back b = read_su(out);
    // Exactly one header must be there before headers[0] is read; when the library could not read
    // the output, its message is shown.
    ASSERT_EQ(b.headers.size(), 1u) << b.err;
    expect_words(b.headers[0], c.want, suw::order::little, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringsToWords,
    ::testing::Values(
        words_case{"NoStringsButTheInterval", {}, {},
                   {{"tracl", 1}, {"tracr", 1}, {"tracf", 1}, {"fldr", 1}, {"scalco", 1}, {"scalel", 1},
                    {"dt", 250}, {"ns", 4}, {"year", 0}, {"trid", 1}, {"counit", 1}, {"offset", 0}},
                   {}, "record.dat"},
        words_case{"FldrFromTheFileName", {}, {}, {{"fldr", 1002}}, {}, "line3_1002.sg2"},
        words_case{"ShotNumberBeforeTheName", {"SHOT_SEQUENCE_NUMBER 55"}, {}, {{"fldr", 55}}, {}, "1002.dat"},
        words_case{"TraceStringsBeforeFileStrings",
                   {"SOURCE_LOCATION 1", "CHANNEL_NUMBER 9"}, {"SOURCE_LOCATION 2", "CHANNEL_NUMBER 4"},
                   {{"sx", 2}, {"tracf", 4}}},
        words_case{"FileStringsForEveryTrace", {"SOURCE_LOCATION 1.5 2.5 3.5", "CHANNEL_NUMBER 9"}, {},
                   {{"sx", 15}, {"sy", 25}, {"selev", 35}, {"scalco", -10}, {"scalel", -10}, {"tracf", 9}}},
        words_case{"WholeValuesWrittenWithDecimalsKeepThem", {}, {"SOURCE_LOCATION 10.00", "RECEIVER_LOCATION 12.00"},
                   {{"sx", 1000}, {"gx", 1200}, {"scalco", -100}, {"offset", 2}}},
        words_case{"AnExponentAndASign", {}, {"SOURCE_LOCATION -1.5E+002", "RECEIVER_LOCATION +2.5e-1"},
                   {{"sx", -15000}, {"gx", 25}, {"scalco", -100}, {"offset", 150}}},
        words_case{"OffsetRoundedHalfAwayFromZero", {}, {"SOURCE_LOCATION 10", "RECEIVER_LOCATION 7.5"},
                   {{"offset", -3}, {"gx", 75}, {"sx", 100}}},
        words_case{"MoreThanFourDecimalsAreRounded", {}, {"RECEIVER_LOCATION 1.234567"},
                   {{"gx", 12346}, {"scalco", -10000}},
                   {"SOURCE_LOCATION and RECEIVER_LOCATION x and y are written with up to 6 decimals; they are "
                    "stored with 4 (scalco -10000), the rest rounded"}},
        words_case{"DecimalsGivenUpWhereTheWordWouldOverflow", {}, {"RECEIVER_LOCATION 51234567.75 100"},
                   {{"gx", 512345678}, {"gy", 1000}, {"scalco", -10}},
                   {"SOURCE_LOCATION and RECEIVER_LOCATION x and y are written with up to 2 decimals; they are "
                    "stored with 1 (scalco -10), the rest rounded"}},
        words_case{"DelayInMilliseconds", {}, {"DELAY 0.0125"}, {{"delrt", 13}}},
        words_case{"DateWithAMonthName", {"ACQUISITION_DATE 31/dec/2024", "ACQUISITION_TIME 23:59:60.5"}, {},
                   {{"year", 2024}, {"day", 366}, {"hour", 23}, {"minute", 59}, {"sec", 60}}},
        words_case{"DateInNumbers", {"ACQUISITION_DATE 01/03/2023", "ACQUISITION_TIME 7:08"}, {},
                   {{"year", 2023}, {"day", 60}, {"hour", 7}, {"minute", 8}, {"sec", 0}}},
        words_case{"UnparsableFileStrings", {"ACQUISITION_DATE 2024-03-14", "ACQUISITION_TIME 25:00:00"}, {},
                   {{"year", 0}, {"day", 0}, {"hour", 0}},
                   {" (file string): \"ACQUISITION_DATE 2024-03-14\" cannot be read into year and day; left 0",
                    " (file string): \"ACQUISITION_TIME 25:00:00\" cannot be read into hour, minute and sec; left 0"}},
        words_case{"UnparsableTraceStrings",
                   {"SOURCE_LOCATION 5"},
                   {"RECEIVER_LOCATION 12,5", "SOURCE_LOCATION 1 2 3 4", "CHANNEL_NUMBER 3.5", "DELAY 99"},
                   {{"gx", 0}, {"sx", 0}, {"tracf", 0}, {"delrt", 0}, {"offset", 0}, {"scalco", 1}},
                   {" trace 1: \"RECEIVER_LOCATION 12,5\" cannot be read into gx, gy and gelev; left 0",
                    " trace 1: \"SOURCE_LOCATION 1 2 3 4\" cannot be read into sx, sy and selev; left 0",
                    " trace 1: \"CHANNEL_NUMBER 3.5\" cannot be read into tracf; left 0",
                    " trace 1: \"DELAY 99\" cannot be read into delrt; left 0"}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- refusals

struct refusal_case {
    const char *name;
    // Writes the inputs into `dir` and gives the command's arguments before -o.
    std::function<std::vector<std::string>(const std::string &dir)> inputs;
    // DIR in the pattern is replaced by the test's folder, whose path is known only when the test
    // runs.
    std::string message;  // the pattern of standard error, * for any text
    // Arguments that go after the output path, such as --big-endian.
    std::vector<std::string> extra = {};
};

// Needed for readable reports here too, as the struct holds a function object.
void PrintTo(const refusal_case &c, std::ostream *os) { *os << c.name; }


// The interval is passed as text because the refusals quote it as written, trailing zeros
// included.
seg2w::bytes one_trace(const std::string &interval, std::uint32_t ns = 4)
{
    return seg2_file({}, {seg2_trace(1, ns, {"SAMPLE_INTERVAL " + interval})});
}

class Refused : public ::testing::TestWithParam<refusal_case> {};

// Nothing is written: the output as it was, no file beside it.
TEST_P(Refused, NothingWritten)
{
    const refusal_case &c = GetParam();
    const std::string dir = folder("in");
    // An output with known content exists before the run, so a command that truncated or replaced
    // it before finding the problem would be caught.
    const std::string out = put(dir, "out.su", {'o', 'l', 'd'});
    const std::vector<std::string> inputs = c.inputs(dir);
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"-o", out});
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // Taken after the inputs are written and before the command runs, so the comparison at the end
    // shows only what the command added or removed.
    const std::vector<std::string> names = names_in(dir);
    const auto r = seisio(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    std::string pattern = c.message;
    // The search starts again from the beginning after each replacement, so it relies on the
    // folder's own path not containing DIR.
    for (std::size_t at; (at = pattern.find("DIR")) != std::string::npos;)
        pattern.replace(at, 3, dir);
    EXPECT_TRUE(matches(r.err, pattern)) << r.err << "is not\n" << pattern;
    EXPECT_EQ(slurp(out), "old");
    EXPECT_EQ(names_in(dir), names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        refusal_case{"IntervalsOfTwoFilesDiffer",
                     [](const std::string &d) {
                         return std::vector<std::string>{put(d, "a.dat", one_trace("0.00025")),
                                                         put(d, "b.su", suw::make_file(1, 4, 500))};
                     },
                     "seisio convert: the sample interval of DIR/b.su (500 microseconds) differs from that of "
                     "DIR/a.dat trace 1 (250 microseconds); an SU file has one interval for all its traces; "
                     "nothing written\n"},
        refusal_case{"IntervalsOfTwoTracesDiffer",
                     [](const std::string &d) {
                         return std::vector<std::string>{put(
                             d, "a.dat",
                             seg2_file({}, {seg2_trace(1, 4, {"SAMPLE_INTERVAL 0.00025"}),
                                            seg2_trace(2, 4, {"SAMPLE_INTERVAL 0.0005"})}))};
                     },
                     "seisio convert: the sample interval of DIR/a.dat trace 2 (500 microseconds) differs from "
                     "that of DIR/a.dat trace 1 (250 microseconds);*"},
        refusal_case{"NoSampleInterval",
                     [](const std::string &d) {
                         return std::vector<std::string>{put(d, "a.dat", seg2_file({}, {seg2_trace(1, 4, {})}))};
                     },
                     "seisio convert: DIR/a.dat trace 1 has no SAMPLE_INTERVAL, so no dt to give; nothing written\n"},
        refusal_case{"IntervalPastWhatDtHolds",
                     [](const std::string &d) {
                         return std::vector<std::string>{put(d, "a.dat", one_trace("0.070"))};
                     },
                     "seisio convert: DIR/a.dat trace 1: its SAMPLE_INTERVAL 0.070 is not from 1 to 65,535 microseconds, "
                     "which dt holds; nothing written\n"},
        refusal_case{"IntervalOfNoWholeMicroseconds",
                     [](const std::string &d) {
                         return std::vector<std::string>{put(d, "a.dat", one_trace("0.0000125"))};
                     },
                     "seisio convert: DIR/a.dat trace 1: its SAMPLE_INTERVAL 0.0000125 is not a whole number of "
                     "microseconds, which dt holds; nothing written\n" + ways_out},
        refusal_case{"BigEndianWithACountOfEqualBytes",
                     [](const std::string &d) {
                         return std::vector<std::string>{put(d, "a.su", suw::make_file(2, 257, 250))};
                     },
                     "seisio convert: the traces have 257 samples, a count whose two bytes are equal, so no reader "
                     "can tell a big-endian file's byte order; nothing written*",
                     {"--big-endian"}},
        refusal_case{"AnInputThatFailsItsTraceRead",
                     [](const std::string &d) {
                         suw::bytes b = suw::make_file(3, 8, 250);
                         b.resize(b.size() - 4);
                         return std::vector<std::string>{put(d, "a.su", suw::make_file(1, 8, 250)), put(d, "b.su", b)};
                     },
                     "seisio convert: DIR/b.su: Function read_su_traces.*could not read trace 2.\n"
                     "seisio convert: DIR/b.su cannot be read; nothing written\n"},
        refusal_case{"AFileOfAnotherKindNamed",
                     [](const std::string &d) {
                         return std::vector<std::string>{put(d, "notes.txt", {'h', 'i', '\n'})};
                     },
                     "seisio convert: DIR/notes.txt: not a SEG-2 or SU file\n"},
        refusal_case{"NoTraces",
                     [](const std::string &d) {
                         return std::vector<std::string>{put(d, "a.dat", seg2_file({}, {}))};
                     },
                     "seisio convert: the inputs hold no traces; nothing written\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// An output that is one of the inputs, by another spelling of its path or
// through a hard link, is refused and stays as it was.
TEST(Convert, AnOutputThatIsAnInputIsRefused)
{
    const std::string dir = folder("in");
    const suw::bytes b = suw::make_file(2, 4, 250);
    const std::string su = put(dir, "line.su", b);
    // A second name for the same file, so a comparison of path text would not find the clash, not
    // even on normalised paths.
    fs::create_hard_link(su, dir + "/link.su");
    // The first spelling leaves the folder and comes back to it, which differs as text but leads
    // to the same file. Both refusals run on the same input, so the second also relies on the
    // first having left it intact.
    for (const std::string &out : {dir + "/../" + fs::path(dir).filename().string() + "/line.su", dir + "/link.su"}) {
        const auto r = seisio({"convert", su, "-o", out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "seisio convert: " + out + " is one of the inputs (" + su + "); nothing written\n");
        // Writing to either output path would have changed the input's bytes, so the input is
        // compared whole.
        EXPECT_EQ(slurp(su), std::string(b.begin(), b.end()));
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"line.su", "link.su"}));
    }
}

// ---------------------------------------------------------------- folders and files

// A folder's files and its subfolders' in natural order of their names (a
// subfolder's at its name's place), files of another kind skipped, records
// numbered from their names.
TEST(Convert, AFolderInNaturalOrder)
{
    const std::string dir = folder("records");
    for (int n : {10, 2, 1})
        put(dir, std::to_string(n) + ".dat", seg2_file({}, {seg2_trace(n, 4, {"SAMPLE_INTERVAL 0.001"})}));
    put(dir, "notes.txt", {'n', 'o', '\n'});
    fs::create_directory(dir + "/sub");
    put(dir + "/sub", "3.dat", seg2_file({}, {seg2_trace(3, 4, {"SAMPLE_INTERVAL 0.001"})}));
    fs::create_directory(dir + "/0a");
    put(dir + "/0a", "7.dat", seg2_file({}, {seg2_trace(7, 4, {"SAMPLE_INTERVAL 0.001"})}));
    const std::string out = ts::scratch("line.su");
    const auto r = seisio({"convert", dir, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out + ": 5 traces of 4 samples at 1000 microseconds, little-endian, from 5 files "
                           "(1 of another kind skipped)\n");
    const su_back b = read_su(out);
    ASSERT_EQ(b.headers.size(), 5u);
    const int order[5] = {7, 1, 2, 10, 3};  // 0a/7.dat, 1.dat, 2.dat, 10.dat, (notes.txt), sub/3.dat
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(word(b.headers[i], "fldr", suw::order::little), order[i]);
        EXPECT_EQ(word(b.headers[i], "tracl", suw::order::little), std::int64_t(i) + 1);
        EXPECT_EQ(b.samples[i * 4], float(order[i] * 100.0 + 0.25));
    }
    std::remove(out.c_str());
}

// An existing output is replaced by the rename, so it gets a new file's
// permissions (those the umask leaves), and a hard link to the old file
// keeps the old bytes.
TEST(Convert, ReplacesAnExistingOutputWhole)
{
    const std::string dir = folder("out");
    const std::string in = put(dir, "a.su", suw::make_file(3, 4, 250));
    const std::string out = put(dir, "out.su", {'o', 'l', 'd'});
    ::chmod(out.c_str(), 0604);
    fs::create_hard_link(out, dir + "/old.su");
    // With mask 027 a new file gets 0666 less the mask, 0640, which differs from the 0604 of the
    // old output, so the check tells the two apart. The mask belongs to the whole process and is
    // passed on to the program it starts; it is put back before the first assertion, which could
    // leave the test early.
    const mode_t mask = ::umask(027);
    const auto r = seisio({"convert", in, "-o", out});
    ::umask(mask);
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A single SU input with equal counts and the same byte order comes out byte for byte, headers
    // included.
    EXPECT_EQ(slurp(out), slurp(in));
    EXPECT_EQ(slurp(dir + "/old.su"), "old");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a.su", "old.su", "out.su"}));
}

} // namespace
