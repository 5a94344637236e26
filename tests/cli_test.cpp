// The seisio program as its users run it: a process of its own, with its
// exit status, standard output and standard error, on files the tests'
// writers make.  JSON is parsed with nlohmann-json, CSV read back with
// Python's csv module, and the problems compared with the lines the
// library itself writes for the same calls.
#include "cli_run.h"
#include "seg2_writer.h"
#include "su_writer.h"
#include "test_support.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using cli_run::parse;
using cli_run::run_program;
using cli_run::run_result;
using cli_run::seisio;
using cli_run::slurp;
using cli_run::utf8;
using rows = std::vector<std::vector<std::string>>;
using namespace cli_run;

// The CSV text read back by Python's csv module: each byte a Latin-1
// character, the rows returned as UTF-8.
rows read_csv(const std::string &text)
{
    // The text goes to disk byte for byte, so quotes, line breaks and bytes above 0x7F inside
    // fields reach the Python reader exactly as the program printed them.
    const std::string path = ts::write_file("read_back.csv", std::vector<std::uint8_t>(text.begin(), text.end()));
    const run_result r = run_program(SEISIO_PYTHON, {SEISIO_TESTS_DIR "/read_csv.py", path});
    std::remove(path.c_str());
    EXPECT_EQ(r.status, 0) << r.err;
    // The output is parsed only when the script succeeded. After a failure the caller gets no rows
    // at all, so its own size or equality check fails too instead of working on half a table.
    return r.status == 0 ? parse(r.out).get<rows>() : rows();
}

// The same conversion applied text by text, joining the overloads of the single-string utf8. It
// must stand before the overload for rows, which calls it for each row.
std::vector<std::string> utf8(const std::vector<std::string> &v)
{
    std::vector<std::string> u;
    for (const auto &s : v)
        u.push_back(utf8(s));
    return u;
}

// Expected tables are written with raw Latin-1 bytes while read_csv returns UTF-8, so a table
// passes through here before the two are compared.
rows utf8(const rows &v)
{
    rows u;
    for (const auto &row : v)
        u.push_back(utf8(row));
    return u;
}

// One line, ending with its newline and holding no other.
bool one_line(const std::string &s)
{
    // The emptiness test comes first because back() needs a character. The first newline must also
    // be the last character: "a\n" passes, while "a\nb\n" has its first newline at 1 but a size of
    // 4, and fails.
    return !s.empty() && s.back() == '\n' && s.find('\n') == s.size() - 1;
}

std::string write(const std::string &name, const std::vector<std::uint8_t> &b) { return ts::write_file(name, b); }

// ---------------------------------------------------------------- SEG-2 strings

// A SEG-2 file of some string case: the texts each run must report (as
// stored, up to the first NUL) and the CSV that `headers` must print.
struct string_case {
    // Serves as the test's name and as the stem of its file, so it must be unique among the cases
    // and hold only letters, digits and underscores, as googletest demands of parameter names.
    const char *name;
    // Called inside the test, so the bytes are built when the case runs and not while the table is
    // being initialised.
    std::function<seg2w::bytes()> make;
    // Kept as raw bytes, one character per byte; the test turns them into UTF-8 before comparing
    // them with the JSON.
    std::vector<std::string> file_strings;
    std::vector<std::vector<std::string>> trace_strings;
    rows csv;  // header row, then one row per trace
    // The exit status expected of `headers` in both its forms, JSON and CSV. It stays 0 for the
    // cases that leave it out.
    int status = 0;
    // The library's lines without their newlines. With --json they must be in the document and
    // standard error must be empty; in the CSV form they must be on standard error, one to a line.
    std::vector<std::string> problems = {};
};

// Googletest finds this overload by argument-dependent lookup and prints the case's name in its
// messages, in place of a dump of the object's bytes.
void PrintTo(const string_case &c, std::ostream *os) { *os << c.name; }

// A trace in format code 4, the code the tests expect back, with `ns` samples of 1.0. Passing 0
// for `ns` leaves out the samples, so that the strings of the last trace can be the end of the
// file.
seg2w::trace strings_trace(std::vector<std::string> strings, std::uint32_t ns = 4)
{
    seg2w::trace t = seg2w::make_trace(4, std::vector<double>(ns, 1.0));
    t.strings = std::move(strings);
    return t;
}

// `T` is the length of the terminator after each string. The cases use 0, 1 and 4 to show that the
// texts are found whatever its size.
seg2w::bytes file_of(std::vector<std::string> file_strings, std::vector<seg2w::trace> traces, int T = 1)
{
    seg2w::file f;
    f.terminator = std::int8_t(T);
    f.strings = std::move(file_strings);
    f.traces = std::move(traces);
    return seg2w::build(f).data;
}

// `b` cut right after the first `keep` bytes of `text` in it.
seg2w::bytes cut_after(seg2w::bytes b, const std::string &text, std::size_t keep)
{
    const std::string s(b.begin(), b.end());
    // Searches from the end, so the last occurrence counts; `text` must be in the file. With
    // "0.00025" and keep 6, the string SAMPLE_INTERVAL 0.00025 needs 2 length bytes, 23 characters
    // and 1 terminator, 26 in all, and 2 + 22 = 24 are left. Those are the two numbers in the
    // problem expected of that case.
    b.resize(s.rfind(text) + keep);
    return b;
}

// The explicit length carries the text past its NUL: 22 characters, the NUL and 18 more make 41.
// Built from the literal alone, the string would end at the NUL and the case would test nothing.
const std::string with_nul("RECEIVER_LOCATION 12.5\0junk after the NUL", 41);

// The CSV rows fix how a text is split. The keyword ends at the first space or tab, and the whole
// run of them is dropped, but later spacing stays: "A B  C " gives column A the value "B  C ". A
// text with a leading space has an empty keyword, so " LEADING" fills a column with no name, and a
// text with no separator, like "FOO", gives an empty value. File strings appear in the JSON but
// get no CSV column.
const string_case string_cases[] = {
    {"note_with_line_breaks",
     [] {
         // Columns follow the order in which keywords first appear: the first trace sets NOTE
         // before SAMPLE_INTERVAL, and the second trace's reversed order changes nothing. A line
         // break is not a separator, so the value of "NOTE \n indented" begins with the newline.
         return file_of({"NOTE first line\r\nsecond line\nthird", "UNITS METERS"},
                        {strings_trace({"NOTE one\r\ntwo", "SAMPLE_INTERVAL 0.00025"}),
                         strings_trace({"SAMPLE_INTERVAL 0.00025", "NOTE \n indented"})});
     },
     {"NOTE first line\r\nsecond line\nthird", "UNITS METERS"},
     {{"NOTE one\r\ntwo", "SAMPLE_INTERVAL 0.00025"}, {"SAMPLE_INTERVAL 0.00025", "NOTE \n indented"}},
     {{"trace", "samples", "format_code", "NOTE", "SAMPLE_INTERVAL"},
      {"1", "4", "4", "one\r\ntwo", "0.00025"},
      {"2", "4", "4", "\n indented", "0.00025"}}},
    {"repeated_and_partial_keywords",
     [] {
         // The last of several equal keywords wins in the CSV: STACK 1 then STACK 4 gives 4, and
         // DELAY 0.5 then DELAY 0 gives 0. A keyword that a trace lacks leaves an empty cell,
         // while the JSON still lists the repeated texts one by one.
         return file_of({}, {strings_trace({"STACK 1", "DELAY 0", "STACK 4"}),
                             strings_trace({"DELAY 0.5", "CHANNEL_NUMBER 7", "DELAY 0"})});
     },
     {},
     {{"STACK 1", "DELAY 0", "STACK 4"}, {"DELAY 0.5", "CHANNEL_NUMBER 7", "DELAY 0"}},
     {{"trace", "samples", "format_code", "STACK", "DELAY", "CHANNEL_NUMBER"},
      {"1", "4", "4", "4", "0", ""},
      {"2", "4", "4", "", "0", "7"}}},
    {"non_ascii_bytes",
     [] { return file_of({"NOTE Sch\xE4" "del \xE9t\xE9 \xB0" "C \xFF"}, {strings_trace({"LINE_ID L\xE4ngs \x80\x9F"})}); },
     {"NOTE Sch\xE4" "del \xE9t\xE9 \xB0" "C \xFF"},
     {{"LINE_ID L\xE4ngs \x80\x9F"}},
     {{"trace", "samples", "format_code", "LINE_ID"}, {"1", "4", "4", "L\xE4ngs \x80\x9F"}}},
    {"text_up_to_its_first_nul",
     [] { return file_of({with_nul}, {strings_trace({with_nul})}); },
     {"RECEIVER_LOCATION 12.5"},
     {{"RECEIVER_LOCATION 12.5"}},
     {{"trace", "samples", "format_code", "RECEIVER_LOCATION"}, {"1", "4", "4", "12.5"}}},
    {"keyword_and_value_separators",
     [] { return file_of({}, {strings_trace({"RECEIVER_LOCATION\t  12.5", "FOO", "BAR  ", " LEADING", "A B  C "})}); },
     {},
     {{"RECEIVER_LOCATION\t  12.5", "FOO", "BAR  ", " LEADING", "A B  C "}},
     {{"trace", "samples", "format_code", "RECEIVER_LOCATION", "FOO", "BAR", "", "A"},
      {"1", "4", "4", "12.5", "", "", "LEADING", "B  C "}}},
    {"csv_quoting",
     [] { return file_of({}, {strings_trace({"NOTE say \"hi\", then go", "KEY,WITH,COMMAS x"})}); },
     {},
     {{"NOTE say \"hi\", then go", "KEY,WITH,COMMAS x"}},
     {{"trace", "samples", "format_code", "NOTE", "KEY,WITH,COMMAS"}, {"1", "4", "4", "say \"hi\", then go", "x"}}},
    {"terminator_size_0",
     [] { return file_of({"NOTE a", "NOTE b"}, {strings_trace({"STACK 2", "DELAY 0"})}, 0); },
     {"NOTE a", "NOTE b"},
     {{"STACK 2", "DELAY 0"}},
     {{"trace", "samples", "format_code", "STACK", "DELAY"}, {"1", "4", "4", "2", "0"}}},
    {"terminator_size_4",
     [] { return file_of({"NOTE a", "NOTE b"}, {strings_trace({"STACK 2", "DELAY 0"})}, 4); },
     {"NOTE a", "NOTE b"},
     {{"STACK 2", "DELAY 0"}},
     {{"trace", "samples", "format_code", "STACK", "DELAY"}, {"1", "4", "4", "2", "0"}}},
    // Without traces the file strings run to the end of the file, so a
    // text cut there reaches past its space: the strings before it are
    // given, with the problem.
    {"file_strings_cut_by_the_end_of_the_file",
     [] { return cut_after(file_of({"NOTE one", "SAMPLE_INTERVAL 0.00025"}, {}), "0.00025", 6); },
     {"NOTE one"},
     {},
     {{"trace", "samples", "format_code"}},
     1,
     {"File descriptor strings: the string at file offset 43 gives its length as 26 bytes, but only 24 bytes "
      "of its block are left."}},
    {"trace_strings_cut_by_the_end_of_the_file",
     [] {
         // Both traces have no samples, so the second one's last string ends the file. Keeping 3
         // characters of "12.50" leaves "12.", and this case expects the shortened text to be
         // reported with status 0 and no problem, unlike the cut among the file strings above.
         return cut_after(file_of({"NOTE x"}, {strings_trace({"SAMPLE_INTERVAL 0.00025"}, 0),
                                               strings_trace({"SAMPLE_INTERVAL 0.00025", "RECEIVER_LOCATION 12.50"}, 0)}),
                          "12.50", 3);
     },
     {"NOTE x"},
     {{"SAMPLE_INTERVAL 0.00025"}, {"SAMPLE_INTERVAL 0.00025", "RECEIVER_LOCATION 12."}},
     {{"trace", "samples", "format_code", "SAMPLE_INTERVAL", "RECEIVER_LOCATION"},
      {"1", "0", "4", "0.00025", ""},
      {"2", "0", "4", "0.00025", "12."}}},
};

class Seg2Strings : public ::testing::TestWithParam<string_case> {};

// The members of a JSON object in the order the document gives them.
std::vector<std::string> top_keys(const json &doc)
{
    // ordered_json keeps members in the order they were read, so this list shows the order printed
    // by the program. The library's default json type would sort the keys and hide a change of
    // order.
    std::vector<std::string> keys;
    for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Runs the program three times on one file: `headers --json` for the texts as stored, `headers`
// for the table made from them, and `info --json` for the file strings. All three are held against
// the same case, so the forms cannot drift apart unnoticed.
TEST_P(Seg2Strings, HeadersGiveEveryTextAsStored)
{
    const string_case &c = GetParam();
    const std::string path = write(std::string(c.name) + ".sg2", c.make());

    const run_result j = seisio({"headers", "--json", path});
    EXPECT_EQ(j.status, c.status) << j.err;
    // Even in the cases that end with status 1, the JSON form keeps standard error empty; the
    // problems are checked inside the document below.
    EXPECT_EQ(j.err, "");
    const json doc = parse(j.out);
    EXPECT_EQ(top_keys(doc), (std::vector<std::string>{"file", "format", "byte_order", "file_strings",
                                                        "trace_headers", "traces", "problems"}));
    EXPECT_EQ(doc.value("file", ""), path);
    EXPECT_EQ(doc.value("format", ""), "SEG-2");
    EXPECT_EQ(doc.value("byte_order", ""), "little");
    EXPECT_EQ(doc.value("traces", -1), int(c.trace_strings.size()));
    EXPECT_EQ(doc["problems"], json(c.problems));
    EXPECT_EQ(doc["file_strings"], json(utf8(c.file_strings)));
    // Fatal on purpose: the loop below indexes trace_headers by the expected count.
    ASSERT_EQ(doc["trace_headers"].size(), c.trace_strings.size());
    for (std::size_t i = 0; i < c.trace_strings.size(); ++i) {
        const json &t = doc["trace_headers"][i];
        EXPECT_EQ(t.value("trace", -1), int(i + 1));
        EXPECT_EQ(t["strings"], json(utf8(c.trace_strings[i]))) << "trace " << i + 1;
        EXPECT_EQ(t.value("format_code", -1), 4);
    }

    const run_result csv = seisio({"headers", path});
    EXPECT_EQ(csv.status, c.status) << csv.err;
    std::string lines;
    // Builds what standard error must hold in the CSV form, each problem followed by a newline. A
    // case without problems leaves this empty, so the comparison then demands silence.
    for (const auto &p : c.problems) lines += p + "\n";
    EXPECT_EQ(csv.err, lines);
    // Compared after Python has read the CSV, so the check is on the cells another reader gets,
    // including line breaks and quotes inside them, and not on one particular way of quoting.
    EXPECT_EQ(read_csv(csv.out), utf8(c.csv));

    // info shows the same file strings.
    const json info = parse(seisio({"info", "--json", path}).out);
    EXPECT_EQ(info["files"][0]["file_strings"], json(utf8(c.file_strings)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Seg2Strings, ::testing::ValuesIn(string_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- SU header words

// Seismic Unix's names of the header words in the order they are stored;
// the widths are those of the tests' SU writer.
const char *const su_names[] = {
    "tracl", "tracr", "fldr", "tracf", "ep", "cdp", "cdpt", "trid", "nvs", "nhs", "duse", "offset", "gelev",
    "selev", "sdepth", "gdel", "sdel", "swdep", "gwdep", "scalel", "scalco", "sx", "sy", "gx", "gy", "counit",
    "wevel", "swevel", "sut", "gut", "sstat", "gstat", "tstat", "laga", "lagb", "delrt", "muts", "mute", "ns",
    "dt", "gain", "igc", "igi", "corr", "sfs", "sfe", "slen", "styp", "stas", "stae", "tatyp", "afilf", "afils",
    "nofilf", "nofils", "lcf", "hcf", "lcs", "hcs", "year", "day", "hour", "minute", "sec", "timbas", "trwf",
    "grnors", "grnofr", "grnlof", "gaps", "otrav", "d1", "f1", "d2", "f2", "ungpow", "unscale", "ntr", "mark",
    "shortpad"};
// Counts the names above, 80 of them. Header words from this index on are the unnamed ones, so it
// is the limit for indexing su_names throughout these tests.
constexpr int n_named = sizeof su_names / sizeof su_names[0];
// The count must equal the number of samples su_every_word writes after each header. Read as
// signed, the interval would show as 40000 - 65536 = -25536, so a wrong sign is easy to spot.
constexpr std::uint16_t word_ns = 8, word_dt = 40000;  // dt above 32767: read unsigned

// Tells which words hold a 32-bit float. The writer stores their bits instead of an integer, and
// the checks compare them as floats, so both sides must ask the same question here.
bool is_float_word(const std::string &name)
{
    for (const char *f : {"d1", "f1", "d2", "f2", "ungpow", "unscale"})
        if (name == f) return true;
    return false;
}

// The value every word of trace t holds: distinct for every word and trace,
// of both signs, using each word's width.
double word_value(int k, int t, int width)
{
    // Indexes past the named words all share the name "unass", which is neither a count, an
    // interval nor a float word, so they fall through to the integer rules below.
    const std::string name = k < n_named ? su_names[k] : "unass";
    // The count and the interval are the exceptions to distinct values: they stay the same in
    // every trace, because a count that changes between traces is a problem that stops the
    // listing.
    if (name == "ns") return word_ns;
    if (name == "dt") return word_dt;
    const int sign = k % 2 ? -1 : 1;
    // Steps of 1.25 and 0.125 are exact in a float, so nothing is lost in storing them. For d1,
    // word 71, trace 1 holds -(88.75 + 0.125) = -88.875.
    if (is_float_word(name)) return sign * (k * 1.25 + t * 0.125);
    // Values from a million up do not fit in two bytes, so a word read at the wrong width shows.
    // Using k + 1 keeps the first word from being zero: tracl holds 1000000, 1000001 and so on.
    if (width == 4) return sign * (1000000.0 * (k + 1) + t);
    // Stays within a signed 16-bit word: the largest index is 93, which gives -9302 in the third
    // trace.
    return sign * (100.0 * k + t);
}

// Builds the file in little-endian order, walking each header by the writer's table of widths.
// Tests that need the other order pass the result through suw::in_order, so the values are laid
// down in one place only.
suw::bytes su_every_word(int ntraces)
{
    const std::vector<int> widths = suw::header_word_widths();
    suw::bytes b;
    for (int t = 0; t < ntraces; ++t) {
        std::size_t at = b.size();
        // Each header is 240 bytes, zeroed first and then filled. The widths must add up to no
        // more than that, since the writes below go by `at` alone.
        b.resize(at + 240, 0);
        for (std::size_t k = 0; k < widths.size(); ++k) {
            const double v = word_value(int(k), t, widths[k]);
            std::uint32_t u;
            // The bound is tested before the name is looked up, because the unnamed words have no
            // entry in su_names.
            if (k < std::size_t(n_named) && is_float_word(su_names[k])) {
                const float f = float(v);
                std::memcpy(&u, &f, 4);
            } else {
                // Goes through a signed 64-bit integer because converting a negative double
                // straight to an unsigned type is undefined. The second conversion wraps, so -700
                // keeps its two's complement bits and its low two bytes are 0xFD44.
                u = std::uint32_t(std::int64_t(v));
            }
            // Low byte first, and only as many bytes as the word is wide: 40000 is 0x9C40 and is
            // stored as 40 9C.
            for (int i = 0; i < widths[k]; ++i) b[at + std::size_t(i)] = std::uint8_t(u >> (8 * i));
            at += std::size_t(widths[k]);
        }
        // Writes as many samples as the ns word claims, so a trace takes 240 + 8 * 4 = 272 bytes
        // and the next header begins where a reader expects it.
        for (int j = 0; j < word_ns; ++j) {
            const float s = suw::sample_value(t, j);
            std::uint32_t u;
            std::memcpy(&u, &s, 4);
            for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(u >> (8 * i)));
        }
    }
    return b;
}

class SuWords : public ::testing::TestWithParam<suw::order> {};

// Each word carries a value of its own, so a wrong offset, width, sign or byte order shows up
// under the name of the word concerned. The same file is read in both forms, and both are compared
// with word_value, the function that filled it.
TEST_P(SuWords, EveryHeaderWordByItsName)
{
    const int ntraces = 3;
    const std::vector<int> widths = suw::header_word_widths();
    // Ties the list of names to the writer's widths, 80 named words and 14 unnamed ones, before
    // either is used as an index into the other.
    ASSERT_EQ(widths.size(), std::size_t(n_named + 14));
    const std::string path = write("words_" + suw::name(GetParam()) + ".su", suw::in_order(su_every_word(ntraces), GetParam()));

    const run_result j = seisio({"headers", "--json", path});
    EXPECT_EQ(j.status, 0) << j.err;
    EXPECT_EQ(j.err, "");
    const json doc = parse(j.out);
    EXPECT_EQ(top_keys(doc),
              (std::vector<std::string>{"file", "format", "byte_order", "trace_headers", "traces", "problems"}));
    EXPECT_EQ(doc.value("format", ""), "SU");
    EXPECT_EQ(doc.value("byte_order", ""), suw::name(GetParam()));
    EXPECT_EQ(doc.value("traces", -1), ntraces);
    EXPECT_FALSE(doc.contains("file_strings"));
    ASSERT_EQ(doc["trace_headers"].size(), std::size_t(ntraces));
    for (int t = 0; t < ntraces; ++t) {
        const json &h = doc["trace_headers"][std::size_t(t)];
        std::vector<std::string> keys;
        for (auto it = h.begin(); it != h.end(); ++it) keys.push_back(it.key());
        std::vector<std::string> want_keys{"trace"};
        want_keys.insert(want_keys.end(), std::begin(su_names), std::end(su_names));
        // In JSON the unnamed words share one member, an array placed last; the CSV below spreads
        // them over 14 columns.
        want_keys.push_back("unass");
        EXPECT_EQ(keys, want_keys) << "keys in the order of the header";
        EXPECT_EQ(h.value("trace", -1), t + 1);
        for (int k = 0; k < n_named; ++k) {
            const double want = word_value(k, t, widths[std::size_t(k)]);
            // Float words are compared after the same rounding to float that storing them
            // involves; integer words must match exactly as doubles.
            EXPECT_EQ(h[su_names[k]].get<double>(), is_float_word(su_names[k]) ? double(float(want)) : want)
                << su_names[k] << " of trace " << t + 1;
        }
        // The array holds the words from index 80 on, each two bytes wide. Its first element in
        // the first trace is therefore 100 * 80 = 8000, and the next is -8100.
        ASSERT_EQ(h["unass"].size(), 14u);
        for (int k = 0; k < 14; ++k)
            EXPECT_EQ(h["unass"][std::size_t(k)].get<double>(), word_value(n_named + k, t, 2)) << "unass " << k;
    }

    const run_result csv = seisio({"headers", path});
    EXPECT_EQ(csv.status, 0) << csv.err;
    const rows cells = read_csv(csv.out);
    ASSERT_EQ(cells.size(), std::size_t(ntraces + 1));
    std::vector<std::string> want_header{"trace"};
    want_header.insert(want_header.end(), std::begin(su_names), std::end(su_names));
    // The columns are numbered from 1, so unass1 is word 80 and unass14 is word 93.
    for (int k = 1; k <= 14; ++k) want_header.push_back("unass" + std::to_string(k));
    EXPECT_EQ(cells[0], want_header);
    for (int t = 0; t < ntraces; ++t) {
        const auto &row = cells[std::size_t(t + 1)];
        ASSERT_EQ(row.size(), want_header.size());
        EXPECT_EQ(row[0], std::to_string(t + 1));
        // One loop covers named and unnamed words alike, since in CSV each is a column. Word k is
        // in column k + 1 because the trace number comes first.
        for (int k = 0; k < n_named + 14; ++k) {
            const double want = word_value(k, t, widths[std::size_t(k)]);
            const bool f = k < n_named && is_float_word(su_names[k]);
            EXPECT_EQ(std::strtod(row[std::size_t(k + 1)].c_str(), nullptr), f ? double(float(want)) : want)
                << want_header[std::size_t(k + 1)] << " of trace " << t + 1 << ": " << row[std::size_t(k + 1)];
        }
    }
}

// Float words that are no plain number: JSON has no NaN nor infinity
// (null), and a JSON reader takes a bare -0 for the integer 0, so negative
// zero is written -0.0.
TEST_P(SuWords, FloatsThatAreNoPlainNumber)
{
    const float inf = std::numeric_limits<float>::infinity();
    // In the order of the six float words, d1 to unscale. The smallest denormal checks that a tiny
    // value is not flushed to zero, and the plain 0 at the end shows that the -0.0 form is kept
    // for negative zero.
    const float values[] = {-0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::denorm_min(), 0.0f};
    suw::bytes le;
    suw::append_trace(le, 4, 250, std::vector<float>(4, 1.0f), 1);
    for (int k = 0; k < 6; ++k) {
        std::uint32_t u;
        std::memcpy(&u, &values[k], 4);
        // Overwrites the six floats, which lie side by side from byte 180 to byte 203 of the
        // header. This is done on the little-endian bytes, before in_order, so the big-endian file
        // gets the same values.
        for (int i = 0; i < 4; ++i) le[std::size_t(180 + 4 * k + i)] = std::uint8_t(u >> (8 * i));
    }
    const std::string path = write("floats_" + suw::name(GetParam()) + ".su", suw::in_order(le, GetParam()));

    const run_result j = seisio({"headers", "--json", path});
    EXPECT_EQ(j.status, 0) << j.err;
    // Looks at the raw text because parsing would hide the spelling: 0 and 0.0, for instance,
    // would compare equal afterwards.
    EXPECT_NE(j.out.find("\"d1\":-0.0,\"f1\":null,\"d2\":null,\"f2\":null,\"ungpow\":1e-45,\"unscale\":0,"),
              std::string::npos) << j.out;
    const json h = parse(j.out)["trace_headers"][0];
    // The sign has to be asked for separately, since -0.0 == 0.0 is true and the next comparison
    // would pass without it.
    EXPECT_TRUE(std::signbit(h["d1"].get<double>()));
    EXPECT_EQ(h["d1"].get<double>(), 0.0);
    // The printed 1e-45 is a short form of about 1.4e-45. Rounded back to a float it gives the
    // smallest denormal again, so the short text loses nothing.
    EXPECT_EQ(float(h["ungpow"].get<double>()), values[4]);

    const run_result csv = seisio({"headers", "--keys", "d1,f1,d2,f2,ungpow,unscale", path});
    EXPECT_EQ(csv.status, 0) << csv.err;
    // CSV has no rule against such values, so they are spelled out as inf, -inf and nan, and
    // negative zero is simply -0.
    EXPECT_EQ(csv.out, "trace,d1,f1,d2,f2,ungpow,unscale\n1,-0,inf,-inf,nan,1e-45,0\n");
}

TEST_P(SuWords, ACountThatChangesStopsTheHeadersThereWithTheProblem)
{
    // The third trace's header claims 9 samples; the file holds it whole.
    suw::bytes le;
    // Traces 1, 2 and 4 have 8 samples. The third gets 9 in its header and 9 in its data, so the
    // file is consistent in itself and only the change of count can stop the reading.
    for (int i = 0; i < 4; ++i) suw::append_trace(le, i == 2 ? 9 : 8, 250, std::vector<float>(i == 2 ? 9 : 8, 1.0f), i + 1);
    const std::string path = write("changes.su", suw::in_order(le, GetParam()));
    const std::string lines = "Function read_segy_header_su.\nNumber of samples changed on trace 3.\n";

    const run_result j = seisio({"headers", "--json", path});
    EXPECT_EQ(j.status, 1);
    EXPECT_EQ(j.err, "");
    const json doc = parse(j.out);
    // The trace that breaks the rule is still listed, with its own ns of 9, and the fourth, which
    // follows the change, is not.
    ASSERT_EQ(doc["trace_headers"].size(), 3u);
    EXPECT_EQ(doc["trace_headers"][2].value("ns", -1), 9);
    EXPECT_EQ(doc["trace_headers"][2].value("tracl", -1), 3);
    EXPECT_EQ(doc["problems"], json({"Function read_segy_header_su.", "Number of samples changed on trace 3."}));

    const run_result csv = seisio({"headers", path});
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.err, lines);
    // The header row and three traces: the CSV form stops at the same place as the JSON form.
    EXPECT_EQ(read_csv(csv.out).size(), 4u);
}

// A listing of several MiB leaves the program in pieces, written by a
// thread while the next piece is made: it must arrive whole and in order.
TEST(Headers, ALongListingArrivesWholeAndInOrder)
{
    const int ntraces = 6000;  // about 5 MB of JSON, 1.3 MB of CSV
    const std::string path = write("long.su", suw::make_file(ntraces, 1, 250));
    const run_result j = seisio({"headers", "--json", path});
    ASSERT_EQ(j.status, 0) << j.err;
    // Makes sure that the listing really is over 4 MiB. If the output became much shorter, the
    // test would no longer cover a listing sent in several pieces.
    ASSERT_GT(j.out.size(), std::size_t(4) << 20);
    const json doc = parse(j.out);
    ASSERT_EQ(doc["trace_headers"].size(), std::size_t(ntraces));
    for (int t = 0; t < ntraces; ++t) {
        // Fatal checks end the loop at the first trace out of place, instead of reporting
        // thousands that follow from it. The number counted by the program and the tracl stored in
        // the file must both agree.
        ASSERT_EQ(doc["trace_headers"][std::size_t(t)].value("trace", -1), t + 1);
        ASSERT_EQ(doc["trace_headers"][std::size_t(t)].value("tracl", -1), t + 1);
    }
    const run_result csv = seisio({"headers", path});
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_GT(csv.out.size(), std::size_t(1) << 20);
    const rows cells = read_csv(csv.out);
    ASSERT_EQ(cells.size(), std::size_t(ntraces + 1));
    for (int t = 0; t < ntraces; ++t)
        ASSERT_EQ(cells[std::size_t(t + 1)][0], std::to_string(t + 1));
}

// Runs each SuWords test once per byte order. The order's name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(ByteOrders, SuWords, ::testing::Values(suw::order::little, suw::order::big),
                         [](const auto &info) { return suw::name(info.param); });

// ---------------------------------------------------------------- problems

struct problem_case {
    const char *name;
    // Chooses the library calls to compare with, the file's extension and the format name the
    // program must report.
    bool seg2;
    std::function<std::vector<std::uint8_t>()> make;
    // The exit status for both `info` and `check`, which must reach the same verdict on a file.
    int info_status;
};

void PrintTo(const problem_case &c, std::ostream *os) { *os << c.name; }

// A whole file of three traces with 8 samples each, all 0, all 2 and all 4. The cases below change
// one thing in it, so whatever the library then says comes from that change.
seg2w::file three_seg2_traces()
{
    seg2w::file f;
    f.strings = {"NOTE three traces"};
    for (int i = 0; i < 3; ++i) f.traces.push_back(seg2w::make_trace(3, std::vector<double>(8, 2.0 * i)));
    return f;
}

const problem_case problem_cases[] = {
    {"seg2_whole", true, [] { return seg2w::build(three_seg2_traces()).data; }, 0},
    {"seg2_reversed", true, [] { auto f = three_seg2_traces(); f.id = 0x553A; return seg2w::build(f).data; }, 1},
    {"seg2_samples_cut_short", true,
     [] { auto b = seg2w::build(three_seg2_traces()); b.data.resize(b.data.size() - 3); return b.data; }, 1},
    {"seg2_non_standard_code", true,
     [] { auto f = three_seg2_traces(); f.traces[1].code = 7; return seg2w::build(f).data; }, 0},
    {"seg2_later_trace_longer", true,
     [] { auto f = three_seg2_traces(); f.traces[2] = seg2w::make_trace(3, std::vector<double>(12, 1.0)); return seg2w::build(f).data; }, 0},
    {"seg2_first_trace_shorter", true,
     [] { auto f = three_seg2_traces(); f.traces[0] = seg2w::make_trace(3, std::vector<double>(4, 1.0)); return seg2w::build(f).data; }, 0},
    {"seg2_block_id_wrong", true,
     [] { auto f = three_seg2_traces(); f.traces[1].id = 0x2244; return seg2w::build(f).data; }, 1},
    {"seg2_intervals_differ", true,
     [] { auto f = three_seg2_traces(); f.traces[2].strings = {"DELAY 0.000", "SAMPLE_INTERVAL 0.0005"}; return seg2w::build(f).data; }, 0},
    {"su_whole", false, [] { return suw::make_file(4, 16, 500); }, 0},
    {"su_big_endian_cut_short", false, [] { auto b = suw::make_file(4, 16, 500, suw::order::big); b.resize(b.size() - 5); return b; }, 1},
    {"su_interval_changes", false,
     [] { suw::bytes b; for (int i = 0; i < 3; ++i) suw::append_trace(b, 4, i == 1 ? 250 : 500, {1, 2, 3, 4}); return b; }, 1},
};

class Problems : public ::testing::TestWithParam<problem_case> {};

TEST_P(Problems, InfoAndCheckGiveTheLibrarysOwnLines)
{
    const problem_case &c = GetParam();
    const std::string path = write(std::string(c.name) + (c.seg2 ? ".sg2" : ".su"), c.make());
    const library_calls lib = call_library(path, c.seg2);

    const run_result r = seisio({"info", "--json", path});
    EXPECT_EQ(r.status, c.info_status) << r.err;
    EXPECT_EQ(r.err, "");
    const json f = parse(r.out)["files"][0];
    EXPECT_EQ(f.value("format", ""), c.seg2 ? "SEG-2" : "SU");
    EXPECT_EQ(f["header_query"].value("result", -1), lib.query_rc);
    EXPECT_EQ(joined_lines(f["header_query"]["problems"]), lib.query_err);
    if (lib.read_rc < 0) {
        EXPECT_TRUE(f["trace_read"].is_null());
    } else {
        EXPECT_EQ(f["trace_read"].value("result", -1), lib.read_rc);
        EXPECT_EQ(joined_lines(f["trace_read"]["problems"]), lib.read_err);
    }
    EXPECT_EQ(library_lines(f), lib.query_err + lib.read_err);
    EXPECT_EQ(joined_lines(f["warnings"]), "") << "none of these files draws the program's own warnings";

    // The text form says the same.
    const run_result text = seisio({"info", path});
    EXPECT_EQ(text.status, c.info_status);
    for (const auto &line : f["problems"]) {
        std::string l = line.get<std::string>();
        EXPECT_NE(text.out.find(l), std::string::npos) << l;
    }

    // check: the same verdict, on one line.
    const run_result chk = seisio({"check", path});
    EXPECT_EQ(chk.status, c.info_status);
    EXPECT_EQ(chk.err, "");
    const std::string first = chk.out.substr(0, chk.out.find('\n'));
    const bool warnings = !lib.query_err.empty() || !lib.read_err.empty();
    if (c.info_status)
        EXPECT_EQ(first.rfind(path + ": failed: ", 0), 0u) << first;
    else
        EXPECT_EQ(first, path + (warnings ? ": ok, with warnings: " + [&] {
                                     // The trace read's lines that repeat the
                                     // header query's are said once.
                                     std::string s;
                                     std::vector<std::string> said;
                                     for (const auto &l : f["problems"]) {
                                         std::string t = l.get<std::string>();
                                         if (std::find(said.begin(), said.end(), t) != said.end()) continue;
                                         said.push_back(t);
                                         t.erase(0, t.find_first_not_of(' '));
                                         s += (s.empty() ? "" : " ") + t;
                                     }
                                     return s;
                                 }()
                                                      : ": ok"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Problems, ::testing::ValuesIn(problem_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Headers, KeysPickTheColumnsInTheirOrder)
{
    const std::string sg2 = write("keys.sg2", file_of({}, {strings_trace({"CHANNEL_NUMBER 1", "NOTE a\nb", "RECEIVER_LOCATION 2.5"}),
                                                            strings_trace({"RECEIVER_LOCATION 5.0", "CHANNEL_NUMBER 2"})}));
    // SOURCE_LOCATION is in neither trace. It must still get its column, left empty, and is not an
    // error. NOTE was not asked for, so its line break never reaches the output.
    const run_result a = seisio({"headers", "--keys", "RECEIVER_LOCATION,SOURCE_LOCATION,CHANNEL_NUMBER", sg2});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, "trace,samples,format_code,RECEIVER_LOCATION,SOURCE_LOCATION,CHANNEL_NUMBER\n"
                     "1,4,4,2.5,,1\n"
                     "2,4,4,5.0,,2\n");

    const std::string su = write("keys.su", suw::in_order(su_every_word(2), suw::order::big));
    // Repeated -k options add up in the order given. SU rows begin with the trace number alone,
    // without the samples and format_code columns of SEG-2.
    const run_result b = seisio({"headers", "-k", "gx,unass14", "-k", "dt,tracl", su});
    EXPECT_EQ(b.status, 0) << b.err;
    const std::vector<int> widths = suw::header_word_widths();
    // Writes the expected cell as a plain integer. For gx, a four-byte word at index 23, the first
    // trace gives -24000000 and the second -24000001.
    auto v = [&](int k, int t) { return std::to_string(std::int64_t(word_value(k, t, widths[std::size_t(k)]))); };
    // Fixed positions in su_names; the assertions below catch a list that has shifted. The last
    // unnamed word is 80 + 13 = 93.
    const int gx = 23, unass14 = n_named + 13, dt = 39, tracl = 0;
    ASSERT_EQ(std::string(su_names[gx]), "gx");
    ASSERT_EQ(std::string(su_names[dt]), "dt");
    EXPECT_EQ(b.out, "trace,gx,unass14,dt,tracl\n1," + v(gx, 0) + "," + v(unass14, 0) + "," + v(dt, 0) + "," + v(tracl, 0) +
                         "\n2," + v(gx, 1) + "," + v(unass14, 1) + "," + v(dt, 1) + "," + v(tracl, 1) + "\n");
}

TEST(Headers, WholeHeadersOfCutSamplesAreReadButInfoSaysTheTraceReadFails)
{
    auto b = seg2w::build(three_seg2_traces());
    // Three bytes go from the end, which lies in the last trace's samples, so the descriptors and
    // strings of all three traces remain whole.
    b.data.resize(b.data.size() - 3);
    const std::string path = write("cut.sg2", b.data);
    const run_result h = seisio({"headers", path});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.err, "");
    // A header row and three traces, since listing headers does not depend on the samples being
    // complete.
    EXPECT_EQ(read_csv(h.out).size(), 4u);
    const run_result i = seisio({"info", path});
    EXPECT_EQ(i.status, 1);
    EXPECT_NE(i.out.find("  trace read         failed:\n                     Unable to read trace   3\n"),
              std::string::npos)
        << i.out;
}

// ---------------------------------------------------------------- bad input

struct usage_case {
    const char *name;
    std::vector<std::string> args;  // @ stands for a missing file, % for a folder, ! for a text file, # for an SU file
    // Status 1 is for a file that cannot be opened or recognised. Status 2 is for a command line
    // that cannot be carried out, which includes a key that is no SU header word.
    int status;
    std::string err;                // the one line, newline left off; * stands for any text
};

void PrintTo(const usage_case &c, std::ostream *os) { *os << c.name; }

const usage_case usage_cases[] = {
    {"info_missing_file", {"info", "@"}, 1, "seisio info: @: cannot open it: No such file or directory"},
    {"info_json_missing_file", {"info", "--json", "@"}, 1, "seisio info: @: cannot open it: No such file or directory"},
    {"info_folder", {"info", "%"}, 1, "seisio info: %: a folder, not a file"},
    {"headers_missing_file", {"headers", "@"}, 1, "seisio headers: @: cannot open it: No such file or directory"},
    {"headers_json_missing_file", {"headers", "--json", "@"}, 1, "seisio headers: @: cannot open it: No such file or directory"},
    {"headers_folder", {"headers", "%"}, 1, "seisio headers: %: a folder, not a file"},
    {"headers_json_folder", {"headers", "--json", "%"}, 1, "seisio headers: %: a folder, not a file"},
    {"headers_text_file", {"headers", "!"}, 1, "seisio headers: !: not a SEG-2 or SU file"},
    {"headers_json_text_file", {"headers", "--json", "!"}, 1, "seisio headers: !: not a SEG-2 or SU file"},
    {"info_text_file", {"info", "!"}, 1, "seisio info: !: not a SEG-2 or SU file"},
    {"no_command", {}, 2, "seisio: A subcommand is required (see seisio --help)"},
    {"unknown_command", {"show", "!"}, 2, "seisio: unknown command show; the commands are info, headers, check, convert, plot and report (see seisio --help)"},
    {"unknown_option", {"--fast"}, 2, "seisio: unknown option --fast; the commands are info, headers, check, convert, plot and report (see seisio --help)"},
    {"unknown_command_option", {"info", "--csv", "!"}, 2, "seisio info: The following argument was not expected: --csv (see seisio info --help)"},
    {"info_without_file", {"info"}, 2, "seisio info: FILE is required (see seisio info --help)"},
    {"headers_two_files", {"headers", "!", "!"}, 2, "seisio headers: The following argument was not expected: ! (see seisio headers --help)"},
    {"check_without_path", {"check"}, 2, "seisio check: PATH is required (see seisio check --help)"},
    {"check_jobs_zero", {"check", "--jobs", "0", "!"}, 2, "seisio check: --jobs: Value 0 not in range 1 to 4096 (see seisio check --help)"},
    {"check_jobs_not_a_number", {"check", "-j", "many", "!"}, 2, "seisio check: *many* (see seisio check --help)"},
    {"headers_keys_with_json", {"headers", "--json", "--keys", "tracl", "#"}, 2,
     "seisio headers: --json excludes --keys (see seisio headers --help)"},
    {"headers_keys_not_su_words", {"headers", "--keys", "tracl,receiver", "#"}, 2,
     "seisio headers: # is an SU file, and no SU header word is named receiver"},
};

class BadInput : public ::testing::TestWithParam<usage_case> {};

TEST_P(BadInput, OneLineAndTheExitStatus)
{
    const usage_case &c = GetParam();
    // The spaces in the name check that the path is handled as one word and is quoted whole in the
    // message.
    const std::string missing = ts::scratch("no such file.dat");
    const std::string folder = ts::scratch("folder");
    fs::create_directories(folder);
    const std::string text = write("notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    const std::string su = write("line.su", suw::make_file(2, 4, 500));
    auto subst = [&](std::string s) {
        // Each search starts again at the beginning of the string, so a path put in must not
        // contain its own mark or the loop would not end. A mark replaced later must not occur in
        // it either, or it would be replaced in turn.
        for (auto [mark, value] : {std::pair<char, std::string>{'@', missing}, {'%', folder}, {'!', text}, {'#', su}})
            for (std::size_t p; (p = s.find(mark)) != std::string::npos;) s.replace(p, 1, value);
        return s;
    };
    std::vector<std::string> args;
    for (const auto &a : c.args) args.push_back(subst(a));
    const run_result r = seisio(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(one_line(r.err)) << r.err;
    // The newline is taken off before matching. If nothing was written, size() - 1 wraps round to
    // npos and substr gives an empty text, which fails the match without throwing.
    EXPECT_TRUE(matches(r.err.substr(0, r.err.size() - 1), subst(c.err))) << r.err;
    // Nothing on standard output but, for info --json, one document that
    // names the file and why it was not read.
    if (c.args.size() >= 2 && c.args[0] == "info" && c.args[1] == "--json") {
        const json doc = parse(r.out);
        EXPECT_TRUE(doc["files"][0]["format"].is_null());
        // The missing file is the one case that combines `info` with --json, so its path is the
        // one expected here.
        EXPECT_EQ(doc["files"][0].value("file", ""), missing);
    } else {
        EXPECT_EQ(r.out, "");
    }
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(usage_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Program, HelpAndVersion)
{
    const run_result v = seisio({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "seisio " SEISIO_VERSION "\n");
    // The first list is written with its type because the element type cannot be deduced from
    // nested braces alone; the others then follow it.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help"}, {"info", "--help"}, {"headers", "--help"}, {"check", "--help"}}) {
        const run_result h = seisio(args);
        EXPECT_EQ(h.status, 0) << args[0];
        EXPECT_EQ(h.err, "");
        EXPECT_NE(h.out.find("Usage: seisio"), std::string::npos) << h.out;
        // Leaves off the first letter so that "Example" and "example" both match.
        EXPECT_NE(h.out.find("xample"), std::string::npos) << "an example in " << h.out;
    }
}

// ---------------------------------------------------------------- check

struct folder_fixture {
    std::string dir;
    // The full paths as `check` prints them. cut_su stays empty when the folder is made without
    // damage.
    std::string good_sg2, good_su, notes, cut_su, warn_sg2, picture;
};

folder_fixture make_folder(bool with_damage)
{
    folder_fixture f;
    f.dir = ts::scratch("shots");
    // Clears what an interrupted run may have left, since one stray file would change the counts
    // and the listing.
    fs::remove_all(f.dir);
    fs::create_directories(f.dir + "/day2");
    auto put = [&](const std::string &name, const std::vector<std::uint8_t> &b) {
        const std::string p = f.dir + "/" + name;
        // The stream is a temporary, so it is closed at the end of this statement and the file is
        // complete before its path is returned.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
        return p;
    };
    f.good_sg2 = put("1001.dat", seg2w::build(three_seg2_traces()).data);
    f.notes = put("day2/notes.txt", {'o', 'b', 's', '\n'});
    f.picture = put("day2/a_picture.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    f.good_su = put("day2/line.su", suw::make_file(5, 20, 250, suw::order::big));
    auto warn = three_seg2_traces();
    // The third trace now states an interval of its own, which gives the warning about traces 2
    // and 3 while the file can still be read.
    warn.traces[2].strings = {"DELAY 0.000", "SAMPLE_INTERVAL 0.0005"};
    f.warn_sg2 = put("1002.dat", seg2w::build(warn).data);
    if (with_damage) {
        auto cut = suw::make_file(5, 20, 250);
        // Takes 10 bytes from the samples of the fifth trace. The message expected for it says
        // trace 4, because the SU trace read counts from 0.
        cut.resize(cut.size() - 10);
        f.cut_su = put("day2/cut.su", cut);
    }
    return f;
}

// The files come out sorted by path, not in the order make_folder wrote them: a_picture.png,
// cut.su, line.su and notes.txt in day2 were created in another order. One damaged file is enough
// to make the status 1, but the rest are still checked.
TEST(Check, AFolderOfShotRecords)
{
    const folder_fixture f = make_folder(true);
    // Skipped files are counted, and listed only with --verbose.
    const std::string ok1 = f.good_sg2 + ": ok\n",
                      warn = f.warn_sg2 + ": ok, with warnings: ERROR: The sample intervals for traces   2 and   3 differ.\n",
                      picture = f.picture + ": skipped (not a SEG-2 or SU file)\n",
                      cut = f.cut_su + ": failed: Function read_su_traces. Error: could not read trace 4.\n",
                      ok2 = f.good_su + ": ok\n", notes = f.notes + ": skipped (not a SEG-2 or SU file)\n",
                      last = "checked 6 files: 2 ok, 1 with warnings, 1 failed, 2 skipped\n";
    const run_result r = seisio({"check", f.dir});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // The picture and the notes are missing from the lines but present in the total: 2 + 1 + 1 + 2
    // = 6.
    EXPECT_EQ(r.out, ok1 + warn + cut + ok2 + last);
    const run_result v = seisio({"check", "--verbose", f.dir});
    EXPECT_EQ(v.status, 1);
    EXPECT_EQ(v.out, ok1 + warn + picture + cut + ok2 + notes + last);

    const run_result j = seisio({"check", "--json", "--jobs", "2", f.dir});
    EXPECT_EQ(j.status, 1);
    const json doc = parse(j.out);
    // Each inner pair begins with a string, so the library builds a JSON object from this list and
    // not an array of arrays.
    EXPECT_EQ(doc["counts"], json({{"files", 6}, {"ok", 2}, {"warnings", 1}, {"failed", 1}, {"skipped", 2}}));
    std::vector<std::string> status;
    for (const auto &e : doc["files"]) status.push_back(e.value("status", ""));
    // The JSON form lists skipped files without being asked for --verbose, so the positions used
    // below count them too.
    EXPECT_EQ(status, (std::vector<std::string>{"ok", "warnings", "skipped", "failed", "ok", "skipped"}));
    // Here the library's lines stay separate, where the text form joins them with a space.
    EXPECT_EQ(doc["files"][3]["problems"], json({"Function read_su_traces.", "Error: could not read trace 4."}));
    EXPECT_EQ(doc["files"][4].value("byte_order", ""), "big");
    EXPECT_EQ(doc["files"][5].value("error", ""), "not a SEG-2 or SU file");
    fs::remove_all(f.dir);
}

// Shows the two treatments of the same notes file: found while walking a folder it is skipped and
// the status stays 0, but given by name it is a failure, as is a path that does not exist.
TEST(Check, FilesOfAnotherKindFailOnlyWhenNamed)
{
    const folder_fixture f = make_folder(false);
    const run_result folder = seisio({"check", f.dir});
    EXPECT_EQ(folder.status, 0) << folder.out;
    EXPECT_EQ(folder.err, "");

    const run_result named = seisio({"check", f.good_su, f.notes, f.dir + "/day2/none.su"});
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err, "");
    // The lines follow the order of the arguments, and a failure does not keep later files from
    // being checked.
    EXPECT_EQ(named.out, f.good_su + ": ok\n" + f.notes + ": failed: not a SEG-2 or SU file\n" + f.dir +
                             "/day2/none.su: failed: cannot open it: No such file or directory\n"
                             "checked 3 files: 1 ok, 0 with warnings, 2 failed, 0 skipped\n");

    const std::string empty = ts::scratch("empty_folder");
    fs::create_directories(empty);
    const run_result none = seisio({"check", empty});
    EXPECT_EQ(none.status, 0);
    // A folder without files is no error: the summary is printed with zeros and the status is 0.
    EXPECT_EQ(none.out, "checked 0 files: 0 ok, 0 with warnings, 0 failed, 0 skipped\n");
    fs::remove_all(empty);
    fs::remove_all(f.dir);
}

// A folder is listed as every command lists it: each folder's names in
// natural order, a subfolder's files at its name's place, a link to a
// folder skipped.
TEST(Check, FoldersInNaturalOrderOfNames)
{
    const std::string dir = ts::scratch("natural");
    fs::remove_all(dir);
    fs::create_directories(dir + "/a10");
    fs::create_directories(dir + "/b");
    const std::vector<std::string> files = {"2.su", "10.su", "a9.su", "a10/x.su", "b/1.su"};
    for (const std::string &name : files) {
        const auto b = suw::make_file(2, 10, 250);
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
    }
    fs::create_directory_symlink(dir + "/b", dir + "/link");
    std::string want;
    for (const std::string &name : files)
        want += dir + "/" + name + ": ok\n";
    const run_result r = seisio({"check", "--verbose", "-j", "3", dir});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, want + dir + "/link: skipped (a link to a folder, not followed)\n"
                            "checked 6 files: 5 ok, 0 with warnings, 0 failed, 1 skipped\n");
    fs::remove_all(dir);
}

TEST(Check, ResultsInTheOrderGivenWhateverTheThreads)
{
    // Many files of different sizes, so threads finish out of order.
    const std::string dir = ts::scratch("many");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string want;
    for (int k = 0; k < 60; ++k) {
        char name[32];
        // The zero padding makes the order of names equal the order of numbers, which `want`
        // relies on. Without it, 10.su would sort before 2.su.
        std::snprintf(name, sizeof name, "/%03d.su", k);
        const std::string p = dir + name;
        // Sizes run from 1 to 23 traces and from 10 to 210 samples, in an order unrelated to the
        // names.
        auto b = suw::make_file(1 + (k * 7) % 23, std::uint16_t(10 + 50 * (k % 5)), 250);
        // Drops the last sample, 4 bytes, of files 4, 13, 22, 31, 40, 49 and 58, the 7 failures in
        // the summary. File 4 has 1 + 28 % 23 = 6 traces, so the one that cannot be read is trace
        // 5, counted from 0.
        if (k % 9 == 4) b.resize(b.size() - 4);
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
        want += p + (k % 9 == 4 ? ": failed: Function read_su_traces. Error: could not read trace " +
                                      std::to_string((k * 7) % 23) + ".\n"
                                : ": ok\n");
    }
    want += "checked 60 files: 53 ok, 0 with warnings, 7 failed, 0 skipped\n";
    // One thread gives the plain order and seven can finish out of turn; both must print the same
    // text.
    for (const char *jobs : {"1", "7"}) {
        const run_result r = seisio({"check", "-j", jobs, dir});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, want) << jobs << " jobs";
        EXPECT_EQ(r.err, "") << "no progress line when standard error is not a terminal";
    }
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- real files

TEST(RealFiles, ReadAsPublishedWithTheirStringsAsStored)
{
    const std::string dir = ts::realdata_dir();
    if (dir.empty())
        GTEST_SKIP() << ts::realdata_absent();
    const run_result c = seisio({"check", dir});
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out.substr(c.out.rfind("checked")), "checked 7 files: 6 ok, 0 with warnings, 0 failed, 1 skipped\n");

    struct expected { const char *name, *format, *order; int traces, samples; };
    for (const expected &e : {expected{"smartseis_code3.seg2", "SEG-2", "little", 1, 2048},
                              expected{"geode_24ch_code4.dat", "SEG-2", "little", 24, 1500},
                              expected{"geode_24ch_stack10_code4.dat", "SEG-2", "little", 24, 4800},
                              expected{"small_lsb_dt0.su", "SU", "little", 25, 50},
                              expected{"small_be_dt0.su", "SU", "big", 25, 50},
                              expected{"gather_96x1001.su", "SU", "little", 96, 1001}}) {
        const std::string path = dir + "/" + e.name;
        const run_result i = seisio({"info", "--json", path});
        EXPECT_EQ(i.status, 0) << e.name;
        const json f = parse(i.out)["files"][0];
        EXPECT_EQ(f.value("format", ""), e.format) << e.name;
        EXPECT_EQ(f.value("byte_order", ""), e.order) << e.name;
        EXPECT_EQ(f.value("traces", -1), e.traces) << e.name;
        EXPECT_EQ(f["samples_per_trace"], json({{"min", e.samples}, {"max", e.samples}})) << e.name;
        EXPECT_EQ(f["problems"], json::array()) << e.name;

        const run_result h = seisio({"headers", "--json", path});
        EXPECT_EQ(h.status, 0) << e.name;
        const json doc = parse(h.out);
        EXPECT_EQ(doc["trace_headers"].size(), std::size_t(e.traces)) << e.name;
        if (std::string(e.format) != "SEG-2")
            continue;
        // Every text is in the file as it was given.
        const std::string bytes = slurp(path);
        auto stored = [&](const json &text) {
            std::string latin1;
            const std::string u = text.get<std::string>();
            for (std::size_t k = 0; k < u.size(); ++k) {
                const unsigned char c = static_cast<unsigned char>(u[k]);
                latin1 += c < 0x80 ? char(c) : char(((c & 0x03) << 6) | (static_cast<unsigned char>(u[++k]) & 0x3F));
            }
            return bytes.find(latin1) != std::string::npos;
        };
        for (const auto &s : doc["file_strings"]) EXPECT_TRUE(stored(s)) << e.name << ": " << s;
        for (const auto &t : doc["trace_headers"]) {
            EXPECT_EQ(t.value("samples", -1), e.samples);
            for (const auto &s : t["strings"]) EXPECT_TRUE(stored(s)) << e.name << ": " << s;
        }
    }
    // Known values of the recorders' strings.
    const json smart = parse(seisio({"headers", "--json", dir + "/smartseis_code3.seg2"}).out);
    const json &s1 = smart["trace_headers"][0]["strings"];
    for (const char *want : {"DELAY -0.010", "DESCALING_FACTOR 0.001199", "STACK 8"})
        EXPECT_NE(std::find(s1.begin(), s1.end(), json(want)), s1.end()) << want;
    const rows geode = read_csv(seisio({"headers", dir + "/geode_24ch_code4.dat"}).out);
    ASSERT_EQ(geode.size(), 25u);
    const auto col = std::find(geode[0].begin(), geode[0].end(), "CHANNEL_NUMBER") - geode[0].begin();
    for (std::size_t i = 1; i < geode.size(); ++i) EXPECT_EQ(geode[i][std::size_t(col)], std::to_string(i));

    // The SU file and its big-endian twin give the same header values.
    const json lsb = parse(seisio({"headers", "--json", dir + "/small_lsb_dt0.su"}).out);
    const json be = parse(seisio({"headers", "--json", dir + "/small_be_dt0.su"}).out);
    EXPECT_EQ(lsb["trace_headers"], be["trace_headers"]);
    EXPECT_EQ(parse(seisio({"headers", "--json", dir + "/gather_96x1001.su"}).out)["trace_headers"][95].value("dt", -1), 4000);
}

} // namespace
