// seisio convert into SEG-Y as its users run it: segyio (where it is
// installed) reads what it writes with the samples the library reads from
// the inputs (bit for bit in IEEE floats, the nearest IBM floats with
// --ibm), the trace header words that SU output gets, the textual header's
// lines and the binary header; intervals of no whole microseconds kept
// exactly, or rounded for SU on request; refusals that leave nothing.
#include "cli_run.h"
#include "seg2_writer.h"
#include "segy/segy_binary_header.h"
#include "segy/segy_ebcdic.h"
#include "segy/segy_ibm.h"
#include "su/su_header_words.h"
#include "su_writer.h"
#include "test_support.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cli_run::folder;
using cli_run::json;
using cli_run::names_in;
using cli_run::parse;
using cli_run::put;
using cli_run::run_program;
using cli_run::seisio;
using cli_run::slurp;

constexpr std::size_t first_trace = 3600;

const su_header_word &word_named(const std::string &name)
{
    for (const su_header_word &w : su_header_words)
        if (name == w.name)
            return w;
    ADD_FAILURE() << "no header word " << name;
    return su_header_words[0];
}

const std::uint8_t *bytes_at(const std::string &file, std::size_t at) { return reinterpret_cast<const std::uint8_t *>(file.data() + at); }

// Trace i's header of a file whose traces of ns samples start at `first`.
const std::uint8_t *trace_header(const std::string &file, std::size_t first, std::size_t ns, std::size_t i)
{
    return bytes_at(file, first + i * (240 + 4 * ns));
}

std::int64_t word(const std::uint8_t *header, const std::string &name, su_byte_order o)
{
    return su_word_int(header, word_named(name), o);
}

std::int64_t binary_field(const std::string &file, segy_field f)
{
    return segy_field_int(bytes_at(file, segy_binary_header_offset), f, su_byte_order::big);
}

double extended_interval(const std::string &file)
{
    return segy_field_double(bytes_at(file, segy_binary_header_offset), segy_field::extended_sample_interval,
                             su_byte_order::big);
}

// A file's samples as the library's trace read gives them, trace after trace.
std::vector<float> library_samples(const std::string &path, bool seg2)
{
    const auto h = ts::header(seg2 ? idl_read_seg2_header : idl_read_su_header, path);
    EXPECT_EQ(h.rc, 0) << h.err;
    const auto t = ts::traces(seg2 ? idl_read_seg2_traces : idl_read_su_traces, path, h.ntraces, h.nsamples,
                              std::size_t(h.ntraces) * std::size_t(h.nsamples));
    EXPECT_EQ(t.rc, 0) << t.err;
    return t.data;
}

// A SEG-2 trace of floats with every bit of the fraction used, so that
// IBM floats must round them.
seg2w::trace seg2_trace(int seed, std::uint32_t ns, const std::string &interval, std::vector<std::string> strings)
{
    std::vector<double> v;
    for (std::uint32_t j = 0; j < ns; ++j)
        v.push_back((seed * 100.0 + j) * 1.1 + 0.1);
    seg2w::trace t = seg2w::make_trace(4, v, interval, std::move(strings));
    return t;
}

// A record of `n` traces at `interval` with its survey's file strings and geometry.
seg2w::bytes record(int seed, int n, const std::string &interval, std::vector<std::string> file_strings)
{
    seg2w::file f;
    f.strings = std::move(file_strings);
    for (int i = 0; i < n; ++i)
        f.traces.push_back(seg2_trace(seed + i, 8, interval,
                                      {"CHANNEL_NUMBER " + std::to_string(i + 1), "SOURCE_LOCATION 10.5 2",
                                       "RECEIVER_LOCATION " + std::to_string(12 + 2 * i) + ".25 3 100"}));
    return seg2w::build(f).data;
}

const std::vector<std::string> survey = {
    "CLIENT Acme Oil", "COMPANY Field Crew 7", "LINE_ID L12", "JOB_ID 2024-03",
    "INSTRUMENT Geode 24", "OBSERVER J. Doe", "ACQUISITION_DATE 14/MAR/2024", "ACQUISITION_TIME 10:42:17",
    "UNITS METERS", "NOTE\nfirst line of the note\nsecond line"};

// segyio's reading of a file: null when segyio is absent (the test then skips).
json segyio_read(const std::string &path, const std::vector<std::string> &names)
{
    if (!fs::exists(SEISIO_SYSTEM_PYTHON))
        return nullptr;
    std::vector<std::string> py = {SEISIO_TESTS_DIR "/segyio_read_segy.py", path};
    for (const std::string &n : names)
        py.push_back(std::to_string(word_named(n).offset + 1));
    const auto s = run_program(SEISIO_SYSTEM_PYTHON, py);
    if (s.status == 77)
        return nullptr;
    EXPECT_EQ(s.status, 0) << s.err;
    return parse(s.out);
}

// The 40 lines of a textual header in EBCDIC or ASCII, as Latin-1 text.
std::vector<std::string> text_lines(const std::string &file, bool ascii)
{
    std::vector<std::string> lines;
    for (int k = 0; k < 40; ++k) {
        std::string line;
        for (int i = 0; i < 80; ++i) {
            const std::uint8_t b = std::uint8_t(file[std::size_t(80 * k + i)]);
            line += char(ascii ? b : segy_ebcdic_to_latin1[b]);
        }
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    return lines;
}

struct output_case {
    const char *name;
    std::vector<std::string> flags;
    bool ibm, ascii;
};

void PrintTo(const output_case &c, std::ostream *os) { *os << c.name; }

class SegyOut : public ::testing::TestWithParam<output_case> {};

// Two records into one SEG-Y file: its samples, trace headers, textual and
// binary headers as written and as segyio reads them.
TEST_P(SegyOut, WhatSegyioReads)
{
    const output_case &c = GetParam();
    const std::string dir = folder("in");
    const std::string a = put(dir, "1001.dat", record(1, 3, "0.0005", survey));
    const std::string b = put(dir, "1002.dat", record(5, 2, "0.0005", {"ACQUISITION_DATE 15/MAR/2024",
                                                                    "ACQUISITION_TIME 08:00:00"}));
    const std::string out = dir + "/line.sgy", su = dir + "/line.su";
    std::vector<std::string> args = {"convert", a, b, "-o", out};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const auto r = seisio(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, out + ": 5 traces of 8 samples at 500 microseconds, SEG-Y revision 2.0 in " +
                         (c.ibm ? "IBM" : "IEEE") + " floats, from 2 files\n");
    ASSERT_EQ(seisio({"convert", a, b, "-o", su}).status, 0);
    const std::string file = slurp(out), su_file = slurp(su);
    ASSERT_EQ(file.size(), first_trace + 5 * (240 + 32));

    // The trace headers: the SU output's words, and the ensemble (cdp) by
    // record with the trace's place in it (cdpt).
    for (std::size_t i = 0; i < 5; ++i) {
        const std::uint8_t *h = trace_header(file, first_trace, 8, i), *s = trace_header(su_file, 0, 8, i);
        for (const su_header_word &w : su_header_words) {
            if (w.type == su_word_type::float32)
                continue;
            const std::string n = w.name;
            const std::int64_t want = n == "cdp" ? (i < 3 ? 1 : 2)
                                      : n == "cdpt" ? std::int64_t(i < 3 ? i + 1 : i - 2)
                                                    : word(s, n, su_byte_order::little);
            EXPECT_EQ(word(h, n, su_byte_order::big), want) << "trace " << i + 1 << ": " << n;
        }
    }
    EXPECT_EQ(word(trace_header(file, first_trace, 8, 4), "fldr", su_byte_order::big), 1002);
    EXPECT_EQ(word(trace_header(file, first_trace, 8, 1), "gx", su_byte_order::big), 1425);

    // The samples: the library's, in IBM floats the nearest.
    std::vector<float> want = library_samples(a, true);
    const std::vector<float> more = library_samples(b, true);
    want.insert(want.end(), more.begin(), more.end());
    for (float &v : want)
        if (c.ibm)
            v = segy_ibm_to_float(segy_float_to_ibm(v));
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t j = 0; j < 8; ++j) {
            const std::uint8_t *p = trace_header(file, first_trace, 8, i) + 240 + 4 * j;
            const std::uint32_t stored = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | p[2] << 8 | p[3];
            const std::uint32_t expected = c.ibm ? segy_float_to_ibm(want[8 * i + j]) : ts::bits(want[8 * i + j]);
            EXPECT_EQ(stored, expected) << "trace " << i + 1 << " sample " << j;
        }

    // The textual header.
    const std::vector<std::string> lines = text_lines(file, c.ascii);
    // A path longer than a line holds keeps its end.
    auto cut = [](const std::string &p) { return p.size() <= 70 ? p : "..." + p.substr(p.size() - 67); };
    const std::vector<std::string> head = {
        "C 1 CLIENT Acme Oil  COMPANY Field Crew 7",
        "C 2 LINE L12  JOB 2024-03",
        "C 3 INSTRUMENT Geode 24  OBSERVER J. Doe",
        "C 4 ACQUIRED 14/MAR/2024 10:42:17 TO 15/MAR/2024 08:00:00",
        "C 5 UNITS METERS",
        "C 6 NOTE first line of the note",
        "C 7 NOTE second line",
        "C 8 INPUT " + cut(a),
        "C 9 INPUT " + cut(b),
        "C10"};
    for (std::size_t k = 0; k < head.size(); ++k)
        EXPECT_EQ(lines[k], head[k]);
    EXPECT_EQ(lines[35], "C36 5 TRACES OF 8 SAMPLES AT 500 microseconds");
    EXPECT_EQ(lines[36], c.ibm ? "C37 SAMPLES IN IBM FLOATS (FORMAT 1)" : "C37 SAMPLES IN IEEE FLOATS (FORMAT 5)");
    EXPECT_EQ(lines[37], "C38 WRITTEN BY SEISIO " SEISIO_VERSION " CONVERT");
    EXPECT_EQ(lines[38], "C39 SEG-Y_REV2.0");
    EXPECT_EQ(lines[39], "C40 END TEXTUAL HEADER");

    const std::vector<std::string> names = {"tracl", "tracr", "fldr", "tracf", "cdp", "cdpt", "trid", "offset",
                                            "gelev", "scalel", "scalco", "sx", "sy", "gx", "gy", "counit",
                                            "delrt", "ns", "dt", "year", "day", "hour", "minute", "sec"};
    const json doc = segyio_read(out, names);
    if (doc.is_null())
        GTEST_SKIP() << "segyio is not installed for " SEISIO_SYSTEM_PYTHON " (Debian: python3-segyio)";
    ASSERT_EQ(doc["traces"], 5);
    ASSERT_EQ(doc["samples_per_trace"], 8);
    EXPECT_EQ(doc["format"], c.ibm ? 1 : 5);
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t j = 0; j < 8; ++j)
            EXPECT_EQ(ts::bits(doc["samples"][i][j].get<float>()), ts::bits(want[8 * i + j]))
                << "trace " << i + 1 << " sample " << j;
        for (std::size_t k = 0; k < names.size(); ++k)
            EXPECT_EQ(doc["words"][i][k].get<std::int64_t>(),
                      word(trace_header(file, first_trace, 8, i), names[k], su_byte_order::big))
                << "trace " << i + 1 << ": " << names[k];
    }
    const json &bin = doc["binary"];
    EXPECT_EQ(bin["Traces"], 3);  // the most traces of a record
    EXPECT_EQ(bin["Interval"], 500);
    EXPECT_EQ(bin["IntervalOriginal"], 500);
    EXPECT_EQ(bin["Samples"], 8);
    EXPECT_EQ(bin["Format"], c.ibm ? 1 : 5);
    EXPECT_EQ(bin["MeasurementSystem"], 1);
    EXPECT_EQ(bin["SEGYRevision"], 0x0200);
    EXPECT_EQ(bin["TraceFlag"], 1);
    EXPECT_EQ(bin["ExtendedHeaders"], 0);
    // segyio takes every textual header for EBCDIC.
    if (!c.ascii) {
        const std::string text = doc["text"].get<std::string>();
        ASSERT_EQ(text.size(), 3200u);
        for (std::size_t k = 0; k < 40; ++k) {
            const std::string line = text.substr(80 * k, 80);
            EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), lines[k]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SegyOut,
                         ::testing::Values(output_case{"Ieee", {}, false, false},
                                           output_case{"IbmAscii", {"--ibm", "--ascii"}, true, true},
                                           output_case{"IbmEbcdic", {"--ibm"}, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The binary header as segyio's own tool prints it.
TEST(SegyOut, SegyioCatbPrintsTheBinaryHeader)
{
    const std::string catb = "/usr/bin/segyio-catb";
    if (!fs::exists(catb))
        GTEST_SKIP() << catb << " is absent (Debian: segyio-bin)";
    const std::string dir = folder("in");
    const std::string in = put(dir, "shot.dat", record(1, 4, "0.00025", {}));
    const std::string out = dir + "/shot.segy";
    ASSERT_EQ(seisio({"convert", in, "-o", out}).status, 0);
    const auto r = run_program(catb, {out});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *line : {"ntrpr\t4\n", "hdt\t250\n", "dto\t250\n", "hns\t8\n", "format\t5\n", "mfeet\t1\n",
                             "rev\t512\n", "trflag\t1\n", "exth\t0\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "not in\n" << r.out;
}

// 16 kHz (62.5 microseconds): SEG-Y holds it exactly in the extended
// interval and the nearest whole microsecond (to even: 62) in the 16-bit
// fields; SU refuses it, naming both ways out, or rounds it with
// --round-dt and says so.
TEST(SegyOut, AnIntervalOfNoWholeMicroseconds)
{
    const std::string dir = folder("in");
    const std::string in = put(dir, "fast.dat", record(1, 2, "0.0000625", {}));
    const std::string out = dir + "/fast.sgy";
    auto r = seisio({"convert", in, "-o", out, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = parse(r.out);
    EXPECT_EQ(doc["format"], "SEG-Y");
    EXPECT_EQ(doc["sample_interval"], 6.25e-5);
    const std::string file = slurp(out);
    EXPECT_EQ(extended_interval(file), 62.5);
    EXPECT_EQ(binary_field(file, segy_field::sample_interval), 62);
    EXPECT_EQ(word(trace_header(file, first_trace, 8, 1), "dt", su_byte_order::big), 62);
    r = seisio({"convert", in, "-o", out});
    EXPECT_EQ(r.out, out + ": 2 traces of 8 samples at 62.5 microseconds, SEG-Y revision 2.0 in IEEE floats, "
                           "from 1 file\n");

    const std::string su = dir + "/fast.su";
    r = seisio({"convert", in, "-o", su});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "seisio convert: " + in +
                         " trace 1: its SAMPLE_INTERVAL 0.0000625 is not a whole number of microseconds, which dt "
                         "holds; nothing written\n"
                         "seisio convert: write SEG-Y (-o NAME.sgy), which holds the interval exactly, or give "
                         "--round-dt to write the nearest whole microsecond in dt\n");
    EXPECT_FALSE(fs::exists(su));
    r = seisio({"convert", in, "-o", su, "--round-dt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "seisio convert: the sample interval of 62.5 microseconds is written as dt 62 microseconds "
                     "(--round-dt), a relative error of -0.8%\n");
    EXPECT_EQ(r.out, su + ": 2 traces of 8 samples at 62 microseconds, little-endian, from 1 file\n");
    EXPECT_EQ(word(trace_header(slurp(su), 0, 8, 0), "dt", su_byte_order::little), 62);
    // 187.5 rounds up to the even 188; the same record to SEG-Y is exact.
    const std::string odd = put(dir, "odd.dat", record(1, 1, "0.0001875", {}));
    r = seisio({"convert", odd, "-o", su, "--round-dt", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(parse(r.out)["problems"][0], "the sample interval of 187.5 microseconds is written as dt 188 "
                                           "microseconds (--round-dt), a relative error of +0.27%");
    EXPECT_EQ(parse(r.out)["sample_interval"], 188e-6);
}

// Traces past 65,535 samples: the extended count in the binary header, 0
// in the 16-bit fields.
TEST(SegyOut, MoreSamplesThanSixteenBitsHold)
{
    const std::string dir = folder("in");
    seg2w::file f;
    f.traces.push_back(seg2w::make_trace(4, std::vector<double>(70000, 0.5), "0.001"));
    const std::string in = put(dir, "long.dat", seg2w::build(f).data);
    const std::string out = dir + "/long.sgy";
    const auto r = seisio({"convert", in, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = slurp(out);
    ASSERT_EQ(file.size(), first_trace + 240 + 4 * 70000);
    EXPECT_EQ(binary_field(file, segy_field::samples_per_trace), 0);
    EXPECT_EQ(binary_field(file, segy_field::extended_samples_per_trace), 70000);
    EXPECT_EQ(binary_field(file, segy_field::sample_interval), 1000);
    EXPECT_EQ(extended_interval(file), 0.0);
    EXPECT_EQ(word(trace_header(file, first_trace, 70000, 0), "ns", su_byte_order::big), 0);
    const auto su = seisio({"convert", in, "-o", dir + "/long.su"});
    EXPECT_EQ(su.status, 1);
    EXPECT_EQ(su.err, "seisio convert: " + in + " trace 1 has 70000 samples; an SU trace holds at most 65,535; "
                                                "nothing written\n");
}

// SU into SEG-Y (and a name of neither kind with --to): every header word
// as stored, big-endian, the samples bit for bit.
TEST(SegyOut, SuHeadersAsStored)
{
    const std::string dir = folder("in");
    suw::bytes b = suw::make_file(3, 6, 2000, suw::order::big);
    b[8 + 3] = 42;                   // fldr
    b[20 + 3] = 7;                   // cdp
    b[180] = 0x3f, b[181] = 0x80;    // d1 1.0, which SEG-Y calls the CDP's x
    const std::string in = put(dir, "line.su", b);
    const std::string out = dir + "/line.out";
    const auto r = seisio({"convert", in, "-o", out, "--to", "segy"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = slurp(out), su = slurp(in);
    ASSERT_EQ(file.size(), first_trace + su.size());
    EXPECT_EQ(file.substr(first_trace), su);  // both big-endian: the same bytes
    EXPECT_EQ(binary_field(file, segy_field::sample_interval), 2000);
    EXPECT_EQ(binary_field(file, segy_field::traces_per_ensemble), 0);  // SU holds no records
    EXPECT_EQ(binary_field(file, segy_field::measurement_system), 0);
    const json doc = segyio_read(out, {"fldr", "cdp"});
    if (doc.is_null())
        GTEST_SKIP() << "segyio is not installed for " SEISIO_SYSTEM_PYTHON " (Debian: python3-segyio)";
    EXPECT_EQ(doc["words"][0], json({42, 7}));
    const std::vector<float> samples = library_samples(in, false);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 6; ++j)
            EXPECT_EQ(ts::bits(doc["samples"][i][j].get<float>()), ts::bits(samples[6 * i + j]));
    // And --to su writes SU whatever the name.
    const std::string back = dir + "/back.sgy";
    ASSERT_EQ(seisio({"convert", in, "-o", back, "--to", "su", "--big-endian"}).status, 0);
    EXPECT_EQ(slurp(back), su);
}

// ---------------------------------------------------------------- SEG-Y inputs

// The SEG-Y files segyio writes (formats 1, 2, 3 and 5, both byte orders)
// into SEG-Y in IEEE floats: segyio's samples bit for bit, the trace
// header words as stored, the input's textual header lines kept.
TEST(SegyIn, SegyioFilesIntoIeee)
{
    const std::string dir = folder("segyio");
    if (!fs::exists(SEISIO_SYSTEM_PYTHON))
        GTEST_SKIP() << SEISIO_SYSTEM_PYTHON " is absent";
    const auto made = run_program(SEISIO_SYSTEM_PYTHON, {SEISIO_TESTS_DIR "/segyio_write_segy.py", dir});
    if (made.status == 77)
        GTEST_SKIP() << "segyio is not installed for " SEISIO_SYSTEM_PYTHON " (Debian: python3-segyio)";
    ASSERT_EQ(made.status, 0) << made.err;
    const json files = parse(made.out)["files"];
    ASSERT_FALSE(files.empty());
    for (const json &f : files) {
        const std::string in = dir + "/" + f["name"].get<std::string>(), out = dir + "/out.sgy";
        const auto r = seisio({"convert", in, "-o", out});
        ASSERT_EQ(r.status, 0) << f["name"] << ": " << r.err;
        const std::string file = slurp(out);
        const std::size_t ntr = f["traces"], ns = f["samples_per_trace"];
        ASSERT_EQ(file.size(), first_trace + ntr * (240 + 4 * ns)) << f["name"];
        EXPECT_EQ(binary_field(file, segy_field::format), 5);
        EXPECT_EQ(binary_field(file, segy_field::traces_per_ensemble), 5) << f["name"];
        EXPECT_EQ(binary_field(file, segy_field::sample_interval), 2000) << f["name"];
        const std::vector<std::string> lines = text_lines(file, false);
        EXPECT_EQ(lines[0], "C 1 CLIENT SEISIO TESTS") << f["name"];
        EXPECT_EQ(lines[1].substr(0, 10), "C 2 LINE " + std::to_string(f["format"].get<int>())) << f["name"];
        EXPECT_EQ(lines[2], "C 3 INPUT " + (in.size() <= 70 ? in : "..." + in.substr(in.size() - 67)));
        for (std::size_t i = 0; i < ntr; ++i) {
            const std::uint8_t *h = trace_header(file, first_trace, ns, i);
            for (const auto &[byte, value] : f["headers"][i].items()) {
                const int at = std::stoi(byte) - 1;
                for (const su_header_word &w : su_header_words)
                    if (w.offset == at && at < 180) {
                        EXPECT_EQ(word(h, w.name, su_byte_order::big), value.get<std::int64_t>())
                            << f["name"] << " trace " << i + 1 << ": " << w.name;
                    }
            }
            for (std::size_t j = 0; j < ns; ++j) {
                const std::uint8_t *p = h + 240 + 4 * j;
                const std::uint32_t stored = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | p[2] << 8 | p[3];
                EXPECT_EQ(stored, ts::bits(f["samples"][i][j].get<float>()))
                    << f["name"] << " trace " << i + 1 << " sample " << j;
            }
        }
    }
}

// SEG-2 into SEG-Y, and that file into SU and SEG-Y again: the samples
// (IBM's nearest) and words come through; its 62.5 microseconds stay
// exact in SEG-Y, are refused for SU with the ways out, or rounded.
TEST(SegyIn, BackFromWhatConvertWrites)
{
    const std::string dir = folder("in");
    const std::string seg2 = put(dir, "1001.dat", record(1, 3, "0.0000625", survey));
    const std::string sgy = dir + "/a.sgy", again = dir + "/b.sgy", su = dir + "/a.su";
    ASSERT_EQ(seisio({"convert", seg2, "-o", sgy, "--ibm"}).status, 0);
    auto r = seisio({"convert", sgy, "-o", again, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(parse(r.out)["inputs"][0]["format"], "SEG-Y");
    EXPECT_EQ(parse(r.out)["sample_interval"], 6.25e-5);
    const std::string a = slurp(sgy), b = slurp(again);
    ASSERT_EQ(b.size(), a.size());
    EXPECT_EQ(extended_interval(b), 62.5);
    EXPECT_EQ(binary_field(b, segy_field::format), 5);
    EXPECT_EQ(binary_field(b, segy_field::traces_per_ensemble), 3);
    // The first file's lines kept, but for its last five, which the new
    // file writes anew.
    const std::vector<std::string> la = text_lines(a, false), lb = text_lines(b, false);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(lb[k], la[k]);  // the survey, the note, the SEG-2 input
    EXPECT_EQ(lb[8], "C 9 INPUT " + (sgy.size() <= 70 ? sgy : "..." + sgy.substr(sgy.size() - 67)));
    EXPECT_EQ(lb[9], "C10");
    EXPECT_EQ(lb[35], "C36 3 TRACES OF 8 SAMPLES AT 62.5 microseconds");
    EXPECT_EQ(lb[36], "C37 SAMPLES IN IEEE FLOATS (FORMAT 5)");
    std::vector<float> want = library_samples(seg2, true);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(trace_header(a, first_trace, 8, i), trace_header(b, first_trace, 8, i), 240), 0)
            << "trace " << i + 1;
        for (std::size_t j = 0; j < 8; ++j) {
            const std::uint8_t *p = trace_header(b, first_trace, 8, i) + 240 + 4 * j;
            const std::uint32_t stored = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | p[2] << 8 | p[3];
            EXPECT_EQ(stored, ts::bits(segy_ibm_to_float(segy_float_to_ibm(want[8 * i + j]))));
        }
    }

    r = seisio({"convert", sgy, "-o", su});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "seisio convert: " + sgy +
                         ": its sample interval of 62.5 microseconds is not a whole number from 1 to 65,535 "
                         "microseconds, which dt holds; nothing written\n"
                         "seisio convert: write SEG-Y (-o NAME.sgy), which holds the interval exactly, or give "
                         "--round-dt to write the nearest whole microsecond in dt\n");
    EXPECT_FALSE(fs::exists(su));
    r = seisio({"convert", sgy, "-o", su, "--round-dt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string s = slurp(su);
    ASSERT_EQ(s.size(), 3 * (240 + 32u));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(word(trace_header(s, 0, 8, i), "dt", su_byte_order::little), 62);
        for (const char *n : {"tracl", "fldr", "tracf", "cdp", "cdpt", "sx", "gx", "scalco", "offset", "year"})
            EXPECT_EQ(word(trace_header(s, 0, 8, i), n, su_byte_order::little),
                      word(trace_header(a, first_trace, 8, i), n, su_byte_order::big))
                << "trace " << i + 1 << ": " << n;
    }
}

struct refusal_case {
    const char *name;
    std::vector<std::string> (*inputs)(const std::string &dir);
    std::string message;  // with DIR for the folder
    std::vector<std::string> extra = {};
    int status = 1;
};

void PrintTo(const refusal_case &c, std::ostream *os) { *os << c.name; }

class SegyRefused : public ::testing::TestWithParam<refusal_case> {};

// Nothing is written: the output as it was, no file beside it.
TEST_P(SegyRefused, NothingWritten)
{
    const refusal_case &c = GetParam();
    const std::string dir = folder("in");
    const std::string out = put(dir, "out.sgy", {'o', 'l', 'd'});
    std::vector<std::string> args = {"convert"};
    for (const std::string &in : c.inputs(dir))
        args.push_back(in);
    args.insert(args.end(), {"-o", out});
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const std::vector<std::string> names = names_in(dir);
    const auto r = seisio(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, "");
    std::string want = c.message;
    for (std::size_t at; (at = want.find("DIR")) != std::string::npos;)
        want.replace(at, 3, dir);
    EXPECT_TRUE(cli_run::matches(r.err, want)) << r.err << "is not\n" << want;
    EXPECT_EQ(slurp(out), "old");
    EXPECT_EQ(names_in(dir), names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegyRefused,
    ::testing::Values(
        refusal_case{"IntervalsDiffer",
                     [](const std::string &d) {
                         return std::vector<std::string>{put(d, "a.dat", record(1, 1, "0.0000625", {})),
                                                         put(d, "b.su", suw::make_file(1, 8, 62))};
                     },
                     "seisio convert: the sample interval of DIR/b.su (62 microseconds) differs from that of "
                     "DIR/a.dat trace 1 (62.5 microseconds); a SEG-Y file has one interval for all its traces; "
                     "nothing written\n"},
        refusal_case{"NoPositiveInterval",
                     [](const std::string &d) {
                         return std::vector<std::string>{put(d, "a.dat", record(1, 1, "-0.001", {}))};
                     },
                     "seisio convert: DIR/a.dat trace 1: its SAMPLE_INTERVAL -0.001 is not a positive interval; "
                     "nothing written\n"},
        refusal_case{"ATruncatedInput",
                     [](const std::string &d) {
                         suw::bytes b = suw::make_file(3, 8, 250);
                         b.resize(b.size() - 4);
                         return std::vector<std::string>{put(d, "b.su", b)};
                     },
                     "seisio convert: DIR/b.su: Function read_su_traces.\n"
                     "seisio convert: DIR/b.su: Error: could not read trace 2.\n"
                     "seisio convert: DIR/b.su cannot be read; nothing written\n"},
        refusal_case{"RoundingForSegy",
                     [](const std::string &d) { return std::vector<std::string>{put(d, "a.su", suw::make_file(1, 8, 250))}; },
                     "seisio convert: --round-dt is for SU output, and DIR/out.sgy is written as SEG-Y (see seisio "
                     "convert --help)\n",
                     {"--round-dt"}, 2},
        refusal_case{"IbmForSu",
                     [](const std::string &d) { return std::vector<std::string>{put(d, "a.su", suw::make_file(1, 8, 250))}; },
                     "seisio convert: --ibm is for SEG-Y output, and DIR/out.sgy is written as SU (see seisio "
                     "convert --help)\n",
                     {"--ibm", "--to", "su"}, 2},
        refusal_case{"ATruncatedSegyInput",
                     [](const std::string &d) {
                         const std::string in = put(d, "a.dat", record(1, 2, "0.0005", {}));
                         const std::string sgy = d + "/cut.sgy";
                         EXPECT_EQ(seisio({"convert", in, "-o", sgy}).status, 0);
                         std::string bytes = slurp(sgy);
                         bytes.resize(bytes.size() - 4);
                         put(d, "cut.sgy", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
                         return std::vector<std::string>{sgy};
                     },
                     "*DIR/cut.sgy cannot be read; nothing written\n"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
