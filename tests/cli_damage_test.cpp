// What seisio says of damaged files that the library's reads pass over
// without a word: a table of damage kinds, each made by the tests' own
// writers, with the warnings info, check and convert give (check keeps its
// exit status 0: the files still read), and the reading of records whose
// traces differ in length as the IDL functions read them.
#include "cli_run.h"
#include "seg2_writer.h"
#include "su_writer.h"
#include "test_support.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cli_run::json;
using cli_run::matches;
using cli_run::parse;
using cli_run::run_result;
using cli_run::seisio;

using bytes = std::vector<std::uint8_t>;

// A record of `n` traces of `ns` float samples (code 4) at 0.00025 s.
seg2w::file record(int n, int ns)
{
    seg2w::file f;
    f.strings = {"ACQUISITION_DATE 14/MAR/2024"};
    for (int i = 0; i < n; ++i) {
        std::vector<double> v(static_cast<std::size_t>(ns));
        for (int j = 0; j < ns; ++j) v[std::size_t(j)] = i * 1000 + j;
        f.traces.push_back(seg2w::make_trace(4, v, "0.00025", {"CHANNEL_NUMBER " + std::to_string(i + 1)}));
    }
    return f;
}

std::uint32_t get32(const bytes &b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

struct damage_case {
    const char *name;
    const char *file;                    // its name
    std::function<bytes()> make;
    std::vector<std::string> warnings;   // the program's own, as patterns, in order
    bool reads = true;                   // the library's calls succeed (check's exit 0)
    std::vector<std::string> options = {};  // given to info and check
    const char *convert_refuses = nullptr;  // convert's own refusal (a pattern); null: says the warnings
};

void PrintTo(const damage_case &c, std::ostream *os) { *os << c.name; }

const damage_case damage_cases[] = {
    {"seg2_format_code_4_made_5", "shot.dat",
     [] {
         seg2w::built b = seg2w::build(record(3, 100));
         b.data[b.trace_offsets[0] + 12] = 5;
         return b.data;
     },
     {"trace 1: its 100 samples of format code 5 (bytes * to *) run past the data block of 400 bytes that its "
      "descriptor block declares",
      "trace 1: its 100 samples of format code 5 (bytes * to *) run into the descriptor block of trace 2 (bytes *)"}},
    {"seg2_block_size_moved", "shot.dat",
     [] {
         seg2w::built b = seg2w::build(record(3, 100));
         const std::size_t at = b.trace_offsets[0] + 2;
         seg2w::put16(b.data, at, std::uint16_t(b.data[at] + 39));
         return b.data;
     },
     {"trace 1: its 100 samples of format code 4 (bytes * to *) run into the descriptor block of trace 2 (bytes *)"}},
    {"seg2_pointer_repeated", "shot.dat",
     [] {
         seg2w::built b = seg2w::build(record(3, 100));
         seg2w::put32(b.data, 32 + 8, get32(b.data, 32 + 4));
         return b.data;
     },
     {"trace 3 has the pointer of trace 2 (offset *): it reads the same block and samples"}},
    {"seg2_every_pointer_to_one_block", "shot.dat",
     [] {
         seg2w::built b = seg2w::build(record(6, 100));
         for (int i = 1; i < 6; ++i) seg2w::put32(b.data, 32 + 4 * std::size_t(i), get32(b.data, 32));
         return b.data;
     },
     {"traces 2-6 have the pointer of trace 1 (offset *): they read the same block and samples"}},
    {"seg2_without_sample_interval", "pickwin.dat",
     [] {
         seg2w::file f = record(3, 100);
         for (auto &t : f.traces) t.strings = {"DELAY 0.000"};
         return seg2w::build(f).data;
     },
     {"the sample interval is unknown: trace 1 gives no SAMPLE_INTERVAL (the header query answers 0)"}, true, {},
     "seisio convert: * trace 1 has no SAMPLE_INTERVAL, so no dt to give; nothing written\n"},
    {"su_part_of_a_header_at_the_end", "line.su",
     [] {
         bytes b = suw::make_file(3, 16, 500);
         b.resize(b.size() + 100, 7);
         return b;
     },
     {"its last 100 bytes, after the last whole trace (trace 3), are not read: fewer than a 240-byte trace header"}},
    {"su_one_big_endian_trace_of_1028_samples", "line.su",
     [] { return suw::make_file(1, 1028, 4000, suw::order::big); },
     {"the header of its one trace reads as big-endian (ns 1028, dt 4000), while it is read little-endian "
      "(ns 1028, dt 40975): its samples may be read in the wrong byte order"}},
    {"su_big_endian_cut_at_250_bytes", "line.su",
     [] {
         bytes b = suw::make_file(2, 256, 4000, suw::order::big);
         b.resize(250);
         return b;
     },
     {"its last 6 bytes, after the last whole trace (trace 1), are not read: fewer than a 240-byte trace header",
      "the header of its one trace reads as big-endian (ns 256, dt 4000), while it is read little-endian (ns 1, "
      "dt 40975): its samples may be read in the wrong byte order"}},
    {"seg2_given_to_the_su_reader", "shot.dat", [] { return seg2w::build(record(3, 100)).data; },
     {"it is a SEG-2 file, read by the SU reader as --format su asks"}, false, {"--format", "su"}},
};

class Damage : public ::testing::TestWithParam<damage_case> {};

TEST_P(Damage, InfoCheckAndConvertSayWhatTheySee)
{
    const damage_case &c = GetParam();
    const std::string dir = ts::scratch("damage");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = dir + "/" + c.file;
    {
        const bytes b = c.make();
        std::FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    auto args = [&](std::vector<std::string> a) {
        a.insert(a.begin() + 1, c.options.begin(), c.options.end());
        return a;
    };

    const run_result info = seisio(args({"info", "--json", path}));
    EXPECT_EQ(info.status, c.reads ? 0 : 1) << info.err;
    const json f = parse(info.out)["files"][0];
    ASSERT_EQ(f["warnings"].size(), c.warnings.size()) << f["warnings"].dump();
    for (std::size_t k = 0; k < c.warnings.size(); ++k)
        EXPECT_TRUE(matches(f["warnings"][k].get<std::string>(), c.warnings[k])) << f["warnings"][k];
    // The problems hold them too: a SEG-2 file read as SU is said first,
    // before the reader's lines; the others come after the library's.
    ASSERT_FALSE(f["problems"].empty());
    if (!c.options.empty())
        EXPECT_EQ(f["problems"].front(), f["warnings"].front());
    else
        EXPECT_EQ(f["problems"].back(), f["warnings"].back());

    const run_result text = seisio(args({"info", path}));
    for (const auto &w : f["warnings"])
        EXPECT_NE(text.out.find(w.get<std::string>()), std::string::npos) << text.out;

    // check: the warnings on the file's line; a file that reads keeps
    // exit status 0.
    const run_result check = seisio(args({"check", path}));
    EXPECT_EQ(check.status, c.reads ? 0 : 1) << check.out;
    EXPECT_EQ(check.out.rfind(path + (c.reads ? ": ok, with warnings: " : ": failed: "), 0), 0u) << check.out;
    for (const auto &w : f["warnings"])
        EXPECT_NE(check.out.find(w.get<std::string>()), std::string::npos) << check.out;

    // convert says them after the input's path, or refuses the input with
    // them; it never writes part of an output.
    const std::string out = ts::scratch("damage_out.su");
    fs::remove(out);
    const run_result convert = seisio(args({"convert", path, "-o", out}));
    if (c.convert_refuses) {
        EXPECT_EQ(convert.status, 1);
        EXPECT_TRUE(matches(convert.err, c.convert_refuses)) << convert.err;
        EXPECT_FALSE(fs::exists(out));
    } else if (convert.status == 0) {
        for (const auto &w : f["warnings"])
            EXPECT_NE(convert.err.find("seisio convert: " + path + ": " + w.get<std::string>()), std::string::npos)
                << convert.err;
    } else {
        EXPECT_FALSE(fs::exists(out));
        EXPECT_NE(convert.err.find("seisio convert: " + path + ": " + f["warnings"][0].get<std::string>()),
                  std::string::npos)
            << convert.err;
    }
    fs::remove(out);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, Damage, ::testing::ValuesIn(damage_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- traces of different lengths

// A record of 48 traces of 1,000 samples whose first trace holds 500: the
// IDL function reads it (each trace in its own length) and so does every
// command; convert pads the first trace to the longest.
TEST(UnequalTraces, AShortFirstTraceIsReadAsTheIdlFunctionReadsIt)
{
    seg2w::file f = record(48, 1000);
    std::vector<double> shorter(500);
    for (int j = 0; j < 500; ++j) shorter[std::size_t(j)] = j;
    f.traces[0] = seg2w::make_trace(4, shorter, "0.00025", {"CHANNEL_NUMBER 1"});
    const std::string path = ts::write_file("short_first.dat", seg2w::build(f).data);

    const cli_run::library_calls lib = cli_run::call_library(path, true);
    ASSERT_EQ(lib.read_rc, 0) << lib.read_err;

    const run_result info = seisio({"info", "--json", path});
    EXPECT_EQ(info.status, 0) << info.err;
    const json j = parse(info.out)["files"][0];
    EXPECT_EQ(j["trace_read"]["result"], 0);
    EXPECT_EQ(cli_run::joined_lines(j["trace_read"]["problems"]), lib.read_err);
    EXPECT_EQ(j["samples_per_trace"]["min"], 500);
    EXPECT_EQ(j["samples_per_trace"]["max"], 1000);

    const run_result check = seisio({"check", path});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, path + ": ok, with warnings: ERROR: The number of samples for traces   1 and   2 differ.\n"
                                "checked 1 file: 0 ok, 1 with warnings, 0 failed, 0 skipped\n");

    const std::string out = ts::scratch("short_first.su");
    const run_result convert = seisio({"convert", path, "-o", out});
    ASSERT_EQ(convert.status, 0) << convert.err;
    EXPECT_NE(convert.err.find(path + " trace 1 (output trace 1): 500 samples, padded with 500 zeros to 1000"),
              std::string::npos)
        << convert.err;
    // The output's samples: trace 1's 500, then zeros; the others whole.
    const auto h = ts::header(idl_read_su_header, out);
    ASSERT_EQ(h.rc, 0);
    ASSERT_EQ(h.ntraces, 48);
    ASSERT_EQ(h.nsamples, 1000);
    const auto t = ts::traces(idl_read_su_traces, out, 48, 1000, 48000);
    ASSERT_EQ(t.rc, 0);
    for (int j = 0; j < 1000; ++j)
        ASSERT_EQ(t.data[std::size_t(j)], j < 500 ? float(j) : 0.0f) << j;
    for (int i = 1; i < 48; ++i)
        for (int j = 0; j < 1000; j += 97)
            ASSERT_EQ(t.data[std::size_t(i) * 1000 + std::size_t(j)], float(i * 1000 + j)) << i << " " << j;
    std::remove(out.c_str());
}

TEST(UnequalTraces, ConvertRefusesAnInputOfNoSamples)
{
    seg2w::file f = record(2, 0);
    const std::string path = ts::write_file("empty_traces.dat", seg2w::build(f).data);
    const std::string out = ts::scratch("empty_traces.su");
    fs::remove(out);
    const run_result convert = seisio({"convert", path, "-o", out});
    EXPECT_EQ(convert.status, 1);
    EXPECT_EQ(convert.err, "seisio convert: " + path + " holds no samples; nothing written\n");
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
