// How the seisio program tells a file's format (the same rule for every
// command, for files named and files found in folders), check's listing of
// skipped files, and the numbers of info as people write them.
#include "cli_run.h"
#include "seg2_writer.h"
#include "su_writer.h"
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace cli_run;

// Creates any folders that name itself contains, so "z/line.su" works in a fresh dir. Returns the
// path joined with "/", the spelling the tests expect to see again in the program's output lines.
std::string put_in(const std::string &dir, const std::string &name, const std::vector<std::uint8_t> &b)
{
    const std::string p = dir + "/" + name;
    fs::create_directories(fs::path(p).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before any command opens it.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
    return p;
}

// SU traces of these sample counts, little-endian.
suw::bytes su_of_counts(const std::vector<std::uint16_t> &counts, suw::order o = suw::order::little)
{
    // Counts {8, 10, 8} give traces 1, 2 and 3 with 8, 10 and 8 samples; the change of count on
    // trace 2 is what the cases build on.
    suw::bytes b;
    for (std::size_t i = 0; i < counts.size(); ++i)
        suw::append_trace(b, counts[i], 500, std::vector<float>(counts[i], 1.5f), int(i + 1));
    return suw::in_order(b, o);
}

// Works on its own copy. keep has to lie below the current size, since resize would otherwise pad
// the end with zeros. With 8 four-byte samples a trace is 240 + 32 bytes, so keeping 240 + 32 +
// 100 ends the file 100 bytes into the second header.
suw::bytes cut(suw::bytes b, std::size_t keep)
{
    b.resize(keep);
    return b;
}

// Two traces of 8 samples, all 1.0 in the first and all 2.0 in the second.
seg2w::bytes small_seg2()
{
    seg2w::file f;
    for (int i = 0; i < 2; ++i) f.traces.push_back(seg2w::make_trace(4, std::vector<double>(8, 1.0 + i)));
    return seg2w::build(f).data;
}

// ---------------------------------------------------------------- the rule

struct format_case {
    const char *name;
    const char *file;                   // its name
    std::function<std::vector<std::uint8_t>()> make;
    const char *format_option;          // --format's word, or null
    const char *format;                 // "SEG-2", "SU", or null: not a SEG-2 or SU file
    const char *warning = nullptr;      // the program's own warning (a pattern), or null: none
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failure messages then show the case's name.
void PrintTo(const format_case &c, std::ostream *os) { *os << c.name; }

const format_case format_cases[] = {
    // Files whose first header no longer describes them: SU by their name,
    // read as the library reads them.
    {"count_changes_on_trace_2", "line.su", [] { return su_of_counts({8, 10, 8}); }, nullptr, "SU"},
    {"big_endian_cut_in_its_second_header", "line.SGY",
     [] { return cut(su_of_counts({8, 8}, suw::order::big), 240 + 32 + 100); }, nullptr, "SU",
     "the header of its one trace reads as big-endian (ns 8, dt 500), while it is read little-endian (ns 2048, dt 62465): "
     "its samples may be read in the wrong byte order"},
    {"one_trace_cut_short", "line.Segy", [] { return cut(su_of_counts({8}), 240 + 20); }, nullptr, "SU"},
    {"shorter_than_a_header", "line.su", [] { return cut(su_of_counts({8}), 100); }, nullptr, "SU",
     "its 100 bytes are fewer than one 240-byte trace header: no trace is read"},
    // The same bytes under another name: not a SEG-2 or SU file, unless
    // --format says what they are.
    {"count_changes_under_another_name", "line.dat", [] { return su_of_counts({8, 10, 8}); }, nullptr, nullptr},
    {"cut_under_another_name", "line.su.bak", [] { return cut(su_of_counts({8}), 240 + 20); }, nullptr, nullptr},
    {"count_changes_named_su", "line.dat", [] { return su_of_counts({8, 10, 8}); }, "su", "SU"},
    // Bytes win over the name where they tell the format.
    {"whole_su_under_another_name", "line.dat", [] { return su_of_counts({8, 8, 8}, suw::order::big); }, nullptr, "SU"},
    {"seg2_named_su", "shot.su", small_seg2, nullptr, "SEG-2"},
    // --format wins over the bytes.
    {"seg2_read_as_su", "shot.dat", small_seg2, "su", "SU", "it is a SEG-2 file, read by the SU reader as --format su asks"},
    {"su_read_as_seg2", "line.su", [] { return su_of_counts({8, 8}); }, "seg2", "SEG-2"},
    {"text_read_as_seg2", "notes.txt", [] { return std::vector<std::uint8_t>{'o', 'b', 's', '\n'}; }, "seg2", "SEG-2"},
};

class FormatTold : public ::testing::TestWithParam<format_case> {};

TEST_P(FormatTold, EveryCommandAndFolderWalkTellsItTheSameWay)
{
    const format_case &c = GetParam();
    const std::string dir = ts::scratch("folder");
    fs::remove_all(dir);
    const std::string path = put_in(dir, c.file, c.make());
    std::vector<std::string> option;
    if (c.format_option) option = {"--format", c.format_option};
    auto args = [&](std::vector<std::string> a) {
        a.insert(a.begin() + 1, option.begin(), option.end());
        return a;
    };

    const run_result info = seisio(args({"info", "--json", path}));
    const run_result headers = seisio(args({"headers", "--json", path}));
    const run_result check = seisio(args({"check", path}));
    // convert judges its inputs by the same rule: a file that fails is not
    // converted.
    const std::string out = ts::scratch("format_converted.su");
    fs::remove(out);
    const run_result convert = seisio(args({"convert", path, "-o", out}));
    if (!c.format || info.status) {
        EXPECT_EQ(convert.status, 1) << convert.err;
        EXPECT_FALSE(fs::exists(out));
    }
    fs::remove(out);
    if (!c.format) {
        EXPECT_EQ(info.status, 1);
        EXPECT_EQ(info.err, "seisio info: " + path + ": not a SEG-2 or SU file\n");
        EXPECT_EQ(headers.status, 1);
        EXPECT_EQ(headers.out, "");
        EXPECT_EQ(headers.err, "seisio headers: " + path + ": not a SEG-2 or SU file\n");
        EXPECT_EQ(check.out, path + ": failed: not a SEG-2 or SU file\n"
                                    "checked 1 file: 0 ok, 0 with warnings, 1 failed, 0 skipped\n");
        // Inside a folder such a file is skipped: --format does not reach
        // the files found there.
        const run_result folder = seisio({"check", "--verbose", "--format", "su", dir});
        EXPECT_EQ(folder.status, 0);
        EXPECT_EQ(folder.out, path + ": skipped (not a SEG-2 or SU file)\n"
                                     "checked 1 file: 0 ok, 0 with warnings, 0 failed, 1 skipped\n");
        fs::remove_all(dir);
        return;
    }
    // The program's lines are the library's own for the format told.
    const library_calls lib = call_library(path, std::string(c.format) == "SEG-2");
    const json f = parse(info.out)["files"][0];
    EXPECT_EQ(f.value("format", ""), c.format);
    EXPECT_EQ(f["header_query"].value("result", -1), lib.query_rc);
    EXPECT_EQ(library_lines(f), lib.query_err + lib.read_err);
    EXPECT_EQ(info.status, lib.query_rc || lib.read_rc > 0 ? 1 : 0);
    // The program's own warning, where it sees one; a SEG-2 file given to
    // the SU reader is said to be one before the reader's lines.
    if (c.warning) {
        ASSERT_EQ(f["warnings"].size(), 1u) << f.dump();
        EXPECT_TRUE(matches(f["warnings"][0].get<std::string>(), c.warning)) << f["warnings"][0];
        if (c.format_option && std::string(c.format_option) == "su") {
            EXPECT_EQ(f["problems"][0], f["warnings"][0]);
        }
        EXPECT_NE(check.out.find(f["warnings"][0].get<std::string>()), std::string::npos) << check.out;
    } else {
        EXPECT_EQ(f["warnings"].size(), 0u) << f.dump();
    }

    const json h = parse(headers.out);
    EXPECT_EQ(h.value("format", ""), c.format);
    json header_lines = h["problems"];
    if (c.format_option && std::string(c.format_option) == "su" && c.warning) {
        // The SEG-2 file read as SU is said to be one first.
        ASSERT_FALSE(header_lines.empty());
        EXPECT_TRUE(matches(header_lines[0].get<std::string>(), c.warning)) << header_lines[0];
        header_lines.erase(0);
    }
    EXPECT_EQ(joined_lines(header_lines), lib.query_err);
    EXPECT_EQ(headers.status, lib.query_rc ? 1 : 0);

    EXPECT_EQ(check.status, info.status);
    EXPECT_EQ(check.out.rfind(path + (info.status ? ": failed: " : ": ok"), 0), 0u) << check.out;
    if (!c.format_option) {
        // Found in a folder, the file gets the same line.
        const run_result folder = seisio({"check", dir});
        EXPECT_EQ(folder.out, check.out);
        EXPECT_EQ(folder.status, check.status);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatTold, ::testing::ValuesIn(format_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FormatTold, AnUnknownFormatIsAUsageError)
{
    const run_result r = seisio({"check", "--format", "segd", "line.sgd"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "seisio check: --format: segd not in {seg2,su,segy} (see seisio check --help)\n");
}

// ---------------------------------------------------------------- check's listing

TEST(CheckListing, SkippedFilesAreCountedAndListedWithVerbose)
{
    const std::string dir = ts::scratch("shots");
    fs::remove_all(dir);
    const std::string a = put_in(dir, "1001.dat", small_seg2());
    const std::string notes = put_in(dir, "notes.txt", {'o', 'b', 's', '\n'});
    const std::string bad = put_in(dir, "z/line.su", su_of_counts({8, 10}));
    const std::string last = "checked 3 files: 1 ok, 0 with warnings, 1 failed, 1 skipped\n";
    // Traces of 8 and then 10 samples make trace 2 the one named in the message.
    const std::string failed = bad + ": failed: Function read_segy_header_su. Number of samples changed on trace 2.\n";

    const run_result quiet = seisio({"check", dir});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.out, a + ": ok\n" + failed + last);
    for (const char *flag : {"-v", "--verbose"}) {
        const run_result verbose = seisio({"check", flag, dir});
        EXPECT_EQ(verbose.status, 1);
        // The skipped line stands between the other two, in path order: 1001.dat, notes.txt,
        // z/line.su. The totals are the same as without the flag.
        EXPECT_EQ(verbose.out, a + ": ok\n" + notes + ": skipped (not a SEG-2 or SU file)\n" + failed + last);
    }
    // The JSON document lists every file, skipped ones included.
    const json doc = parse(seisio({"check", "--json", dir}).out);
    EXPECT_EQ(doc["files"].size(), 3u);
    // Index 1 is notes.txt, by the same order; no --verbose was given for this document.
    EXPECT_EQ(doc["files"][1].value("status", ""), "skipped");
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- info's numbers

struct number_case {
    const char *name;
    std::function<std::vector<std::uint8_t>()> make;
    const char *file;  // its name
    // Compared as exact text up to the end of the line, so the unit and SU's "(dt ...)" part
    // belong in the string.
    std::string interval, length;  // info's two lines, after their labels
};

void PrintTo(const number_case &c, std::ostream *os) { *os << c.name; }

// One trace for each count, all with the same interval, which is passed as text so that a case can
// choose a spelling such as "1.25E-4".
seg2w::bytes seg2_at(const std::string &interval, std::vector<std::size_t> counts)
{
    seg2w::file f;
    for (std::size_t n : counts) f.traces.push_back(seg2w::make_trace(4, std::vector<double>(n, 1.0), interval));
    return seg2w::build(f).data;
}

const number_case number_cases[] = {
    {"half_a_millisecond", [] { return seg2_at("0.0005", {2000, 2000}); }, "a.sg2", "0.0005 s", "1 s"},
    {"quarter_millisecond", [] { return seg2_at("0.00025", {2000}); }, "a.sg2", "0.00025 s", "0.5 s"},
    {"an_eighth_of_a_millisecond", [] { return seg2_at("1.25E-4", {12}); }, "a.sg2", "0.000125 s", "0.0015 s"},
    {"a_tenth_of_a_microsecond", [] { return seg2_at("1E-7", {8}); }, "a.sg2", "0.0000001 s", "0.0000008 s"},
    {"whole_units", [] { return seg2_at("2", {8}); }, "a.sg2", "2 s", "16 s"},
    {"a_large_interval", [] { return seg2_at("1.5E+10", {4}); }, "a.sg2", "15000000000 s", "60000000000 s"},
    {"longest_trace_gives_the_length", [] { return seg2_at("0.001", {8, 12, 4}); }, "a.sg2", "0.001 s", "0.012 s"},
    {"su_one_microsecond",
     [] { return suw::make_file(2, 8, 1); }, "a.su", "0.000001 s (dt 1 microsecond)", "0.000008 s"},
    {"su_two_milliseconds",
     [] { return suw::make_file(2, 1500, 2000); }, "a.su", "0.002 s (dt 2000 microseconds)", "3 s"},
};

class InfoNumbers : public ::testing::TestWithParam<number_case> {};

TEST_P(InfoNumbers, PlainDecimalsInTheirShortestExactForm)
{
    const number_case &c = GetParam();
    const std::string path = ts::write_file(c.file, c.make());
    const run_result r = seisio({"info", path});
    // The newlines at both ends pin the whole line, so extra digits or trailing text after the
    // expected value fail the search.
    EXPECT_NE(r.out.find("\n  sample interval    " + c.interval + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  record length      " + c.length + "\n"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, InfoNumbers, ::testing::ValuesIn(number_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
