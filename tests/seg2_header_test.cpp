// The SEG-2 header query: descriptor blocks, strings, keywords, the
// consistency pass and the outputs.
#include "seg2/seg2_keywords.h"
#include "seg2_writer.h"
#include "test_support.h"

#include <clocale>
#include <cmath>
#include <functional>
#include <string>

namespace {

using seg2w::bytes;

// Three traces of 8 float samples, 0.25 ms sampling, as a recorder writes them.
seg2w::file three_traces()
{
    // The three traces differ only in their sample values: 1.0, 2.0 and 3.0. No interval is passed
    // to make_trace, so the tests that expect 0.00025 count on its default. The three 4-byte trace
    // pointers lie at bytes 32, 36 and 40, and the patched cases write to those offsets directly.
    seg2w::file f;
    f.strings = {"ACQUISITION_DATE 22/DEC/2026", "INSTRUMENT GEOMETRICS"};
    for (int i = 0; i < 3; ++i)
        f.traces.push_back(seg2w::make_trace(4, std::vector<double>(8, 1.0 + i)));
    return f;
}

// Goes through a file on disk and the exported entry point, so a check on the result covers
// opening and reading the file as well as parsing it.
ts::header_call query(const std::string &name, const bytes &b)
{
    return ts::header(idl_read_seg2_header, ts::write_file(name, b));
}

TEST(Seg2Header, WellFormedFileGivesCountsAndFirstInterval)
{
    const auto r = query("ok.sg2", seg2w::build(three_traces()).data);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.ntraces, 3);
    EXPECT_EQ(r.nsamples, 8);
    // Comparing through ts::bits asks for the exact float: a value one unit off in the last place
    // fails here, where EXPECT_FLOAT_EQ would let it pass.
    EXPECT_EQ(ts::bits(r.dt), ts::bits(0.00025f));
}

// Files spoiled in one place, and the lines each must draw.  After every
// fatal problem the result is 1, arguments 1 and 2 hold 0 and the interval
// is untouched.
struct fatal_case {
    const char *name;
    // Called from the test body, so a case's bytes are built when its test runs and not while the
    // table is being set up.
    std::function<bytes()> make;
    std::string err;  // may contain @T@ for the file's trace block text
};

// GoogleTest finds this overload by the argument's type and prints the case name in its messages
// instead of a dump of the struct.
void PrintTo(const fatal_case &c, std::ostream *os) { *os << c.name; }

// Edits the description before the file is laid out, so the writer works out its offsets from the
// changed values. Use it for a wrong field in an otherwise consistent file.
bytes with(std::function<void(seg2w::file &)> edit)
{
    auto f = three_traces();
    edit(f);
    return seg2w::build(f).data;
}

// Edits the finished bytes, after the offsets have been worked out. This is the way to make a
// pointer disagree with the layout, which an edit before the build could not do.
bytes patched(std::function<void(seg2w::built &)> edit)
{
    auto b = seg2w::build(three_traces());
    edit(b);
    return b.data;
}

// The sizes sit just past a limit where they can. Three traces need 12 pointer bytes, so 11 is too
// few; 31 bytes is one short of the 32-byte descriptor block; 40 bytes leaves two of the three
// pointers. A first pointer of 36 falls inside the pointer block at bytes 32 to 43, and 0xFFFFFFF0
// is -16 when read as a signed 32-bit number.
const fatal_case fatal_cases[] = {
    {"reversed_byte_order", [] { return with([](auto &f) { f.id = 0x553A; }); },
     "The byte order is reversed --- The file cannot be\nread with this function.\n"},
    {"not_seg2", [] { return with([](auto &f) { f.id = 0x1234; }); },
     "The file does not contain SEG-2 data.\n"},
    {"empty_file", [] { return bytes{}; }, "Unable to read file descriptor block\n"},
    {"short_descriptor_block", [] { auto b = seg2w::build(three_traces()).data; b.resize(31); return b; },
     "Unable to read file descriptor block\n"},
    {"too_many_traces_for_pointers", [] { return with([](auto &f) { f.pointer_bytes = 11; }); },
     "The number of traces is too big for the.\ntrace pointer sub-block.\n"},
    {"pointers_cut_short", [] { auto b = seg2w::build(three_traces()).data; b.resize(40); return b; },
     "Unable to read offset_tdb\n"},
    {"first_trace_inside_pointer_block", [] { return patched([](auto &b) { seg2w::put32(b.data, 32, 36); }); },
     "Unable to allocate memory for field.\n"},
    {"trace_block_id_wrong", [] { return with([](auto &f) { f.traces[1].id = 0x2244; }); },
     "Trace: 2   \n   First two bytes of trace descriptor block\n   are not 4422h.\n"},
    {"trace_pointer_negative", [] { return patched([](auto &b) { seg2w::put32(b.data, 36, 0xFFFFFFF0u); }); },
     "Unable to read trace descriptor block for trace  2\n"},
    {"trace_pointer_past_end", [] { return patched([](auto &b) { seg2w::put32(b.data, 40, 0x7FFFFFF0u); }); },
     "Unable to read trace descriptor block for trace  3\n"},
    {"trace_block_cut_short", [] { auto b = seg2w::build(three_traces()); b.data.resize(b.trace_offsets[2] + 20); return b.data; },
     "Unable to read trace descriptor block for trace  3\n"},
    {"trace_block_size_below_32", [] { return with([](auto &f) { f.traces[0].block_size = 30; }); },
     "Unable to allocate memory for field.\n"},
};

class Seg2Fatal : public ::testing::TestWithParam<fatal_case> {};

TEST_P(Seg2Fatal, PrintsItsLinesAndLeavesTheIntervalAlone)
{
    const auto r = query("bad.sg2", GetParam().make());
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_EQ(r.ntraces, 0);
    EXPECT_EQ(r.nsamples, 0);
    // None of the cases' strings gives an interval of -7, so finding it here shows that the call
    // stored nothing, not even a zero.
    EXPECT_EQ(r.dt, -7.0f);
}

// The case name becomes part of the test name, so a new entry in the table needs a name that is
// unique and made of letters, digits and underscores. ValuesIn copies the table, which must
// therefore stay defined above this line.
INSTANTIATE_TEST_SUITE_P(Cases, Seg2Fatal, ::testing::ValuesIn(fatal_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Seg2Header, PointerBlockOfExactlyFourBytesPerTraceIsAccepted)
{
    seg2w::file f;
    // 400 bytes is room for exactly 100 pointers of 4 bytes. The same block size is kept when the
    // 101st trace is added below, which would need 404.
    f.pointer_bytes = 400;
    for (int i = 0; i < 100; ++i)
        f.traces.push_back(seg2w::make_trace(1, {1, 2, 3, 4}));
    EXPECT_EQ(query("hundred.sg2", seg2w::build(f).data).ntraces, 100);
    f.traces.push_back(seg2w::make_trace(1, {1, 2, 3, 4}));
    const auto r = query("hundred_and_one.sg2", seg2w::build(f).data);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "The number of traces is too big for the.\ntrace pointer sub-block.\n");
}

TEST(Seg2Header, NoTracesIsAnEmptyFile)
{
    seg2w::file f;
    f.strings = {"NOTE no traces"};
    const auto r = query("empty.sg2", seg2w::build(f).data);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.ntraces, 0);
    EXPECT_EQ(r.nsamples, 0);
    // Unlike a fatal problem, a file without traces does store an interval, and that interval is
    // zero.
    EXPECT_EQ(r.dt, 0.0f);
    // Even when the pointer block claims more than the file holds.
    f.pointer_bytes = 4000;
    // Cutting at 32 bytes keeps the descriptor block whole and drops the entire pointer block.
    // With a trace count of 0 there is no pointer to fetch, so the claimed 4000 bytes must not
    // cause a failed read.
    auto b = seg2w::build(f).data;
    b.resize(32);
    EXPECT_EQ(query("empty_short.sg2", b).rc, 0);
}

TEST(Seg2Header, TraceToTraceDifferencesAreWarningsInOrder)
{
    auto f = three_traces();
    // Traces 2 and 3 share this delay and interval, which differ from those of trace 1. Since no
    // such warning is expected for trace 3, the test fixes that a trace is compared with the one
    // before it and not with the first. A delay difference of 0.0000001 is already enough for a
    // warning.
    f.traces[1].strings = {"DELAY 0.0000001", "SAMPLE_INTERVAL 0.0005"};
    f.traces[2].nsamples = 9;
    f.traces[2].strings = {"DELAY 0.0000001", "SAMPLE_INTERVAL 0.0005"};
    const auto r = query("differ.sg2", seg2w::build(f).data);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err,
              "ERROR: The time delays for traces   1 and   2 differ.\n"
              "ERROR: The sample intervals for traces   1 and   2 differ.\n"
              "ERROR: The number of samples for traces   2 and   3 differ.\n");
    EXPECT_EQ(r.ntraces, 3);
    // Both outputs come from the first trace: 8 samples although trace 3 says 9, and 0.00025
    // although the later two say 0.0005.
    EXPECT_EQ(r.nsamples, 8);
    EXPECT_EQ(ts::bits(r.dt), ts::bits(0.00025f));
}

TEST(Seg2Header, MissingIntervalOnFirstTraceGivesZero)
{
    seg2w::file f;
    for (const char *dt : {"0.001", "0.002", "0.002"})
        f.traces.push_back(seg2w::make_trace(2, {1, 2}, dt));
    // Replacing the whole list removes the interval string that make_trace put there. Trace 1 then
    // counts as 0 against 0.002 in trace 2, which gives the one warning; traces 2 and 3 agree.
    f.traces[0].strings = {"DELAY 0.000"};
    const auto r = query("no_interval.sg2", seg2w::build(f).data);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dt, 0.0f);
    EXPECT_EQ(r.err, "ERROR: The sample intervals for traces   1 and   2 differ.\n");
}

TEST(Seg2Header, DataBlocksAreNotReadByTheQuery)
{
    auto b = seg2w::build(three_traces());
    // Leaves 3 bytes of the last trace's samples, less than one 4-byte float, so a query that
    // touched the data would fail.
    b.data.resize(b.data_offsets[2] + 3);
    const auto r = query("cut_data.sg2", b.data);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.ntraces, 3);
}

struct keyword_case {
    const char *text;
    float delay, descaling, interval;
    std::int32_t stack;
};

TEST(Seg2Keywords, ConversionTable)
{
    // The rows fix these rules: a keyword matches as a prefix and in upper case only, and its
    // number is looked for right behind it, so "DELAY-0.5" works without a blank while "STACKING
    // 3" leaves "ING 3" and gives 0. Text after the number is ignored. Too large an interval
    // becomes infinity, and too large a stack count stops at 2147483647.
    const keyword_case cases[] = {
        {"SAMPLE_INTERVAL 0.00025", 0, 0, 0.00025f, 0},
        {"SAMPLE_INTERVAL 2.5E-4", 0, 0, 0.00025f, 0},
        {"SAMPLE_INTERVAL\t +1.25e-4xyz", 0, 0, 0.000125f, 0},
        {"SAMPLE_INTERVAL", 0, 0, 0, 0},
        {"SAMPLE_INTERVAL abc", 0, 0, 0, 0},
        {"SAMPLE_INTERVAL 0x1p-3", 0, 0, 0.125f, 0},
        {"SAMPLE_INTERVAL 1e999", 0, 0, HUGE_VALF, 0},
        {"SAMPLE_INTERVAL 1e-999", 0, 0, 0, 0},
        {"SAMPLE_INTERVAL --1", 0, 0, 0, 0},
        {"STACK 4", 0, 0, 0, 4},
        {"STACK -12 sweeps", 0, 0, 0, -12},
        {"STACK 99999999999", 0, 0, 0, 2147483647},
        {"STACKING 3", 0, 0, 0, 0},
        {"STACK", 0, 0, 0, 0},
        {"DELAYED -0.010", 0, 0, 0, 0},  // taken as DELAY: "ED -0.010" holds no number
        {"DELAY-0.5", -0.5f, 0, 0, 0},
        {"DELAY -0.010", -0.010f, 0, 0, 0},
        {"DESCALING_FACTOR 2.697400E-003", 0, 2.6974e-3f, 0, 0},
        {"delay 5", 0, 0, 0, 0},
        {"RECEIVER_LOCATION 12.5", 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // Starting from zeros for each row means that a keyword storing into the wrong field shows
        // up as a mismatch in that field.
        trace_info info{};
        apply_trace_keyword(c.text, &info);
        EXPECT_EQ(ts::bits(info.delay), ts::bits(c.delay)) << c.text;
        EXPECT_EQ(ts::bits(info.descaling_factor), ts::bits(c.descaling)) << c.text;
        EXPECT_EQ(ts::bits(info.sample_interval), ts::bits(c.interval)) << c.text;
        EXPECT_EQ(info.stack, c.stack) << c.text;
    }
}

TEST(Seg2Keywords, LastOccurrenceWins)
{
    trace_info info{};
    apply_trace_keyword("DELAY 0.5", &info);
    apply_trace_keyword("DELAYED 7", &info);  // a DELAY string too: its value is 0
    EXPECT_EQ(info.delay, 0.0f);

    seg2w::file f;
    // The extra string follows the 0.001 interval that make_trace writes, so the trace carries
    // SAMPLE_INTERVAL twice and the later 0.004 must be the one reported.
    f.traces.push_back(seg2w::make_trace(4, {1, 2}, "0.001", {"SAMPLE_INTERVAL 0.004"}));
    EXPECT_EQ(ts::bits(query("twice.sg2", seg2w::build(f).data).dt), ts::bits(0.004f));
}

TEST(Seg2Keywords, NumbersReadTheSameUnderADecimalCommaLocale)
{
    // The same locale goes by different names on different systems. setlocale returns null for a
    // name it does not know and leaves the current locale as it was, so trying them in turn does
    // no harm.
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    const char *found = nullptr;
    for (const char *n : names)
        if (std::setlocale(LC_ALL, n)) { found = n; break; }
    if (!found)
        GTEST_SKIP() << "no German locale on this machine";
    seg2w::file f;
    f.traces.push_back(seg2w::make_trace(4, {1, 2}, "0.00025"));
    const auto r = query("locale.sg2", seg2w::build(f).data);
    // The locale belongs to the whole process, so it is put back before the checks and later tests
    // run under "C" again. Under a decimal comma, plain strtod would stop at the point in
    // "0.00025" and return 0.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(ts::bits(r.dt), ts::bits(0.00025f));
}

// Malformed string entries, in the file strings and in a trace's strings:
// never a read past the block, never a loop.
struct string_case {
    const char *name;
    bool in_trace;
    // Receives the offset of the first string's length field and the number of bytes from there to
    // the end of the block, so a case can write a length that is too big by a chosen amount.
    std::function<void(bytes &, std::size_t start, std::size_t space)> spoil;
    int terminator;
    // LEN and SPACE are filled in as well: the length that is 2 bytes too big, and the bytes left
    // in the block.
    std::string err;  // "" for a run that simply ends; @ stands for the offset
};

TEST(Seg2Strings, MalformedEntriesFailWithOneLineOrEndTheRun)
{
    const string_case cases[] = {
        {"zero_length_ends_run", false, [](bytes &b, std::size_t s, std::size_t) { seg2w::put16(b, s, 0); }, 1, ""},
        {"length_one", false, [](bytes &b, std::size_t s, std::size_t) { seg2w::put16(b, s, 1); }, 1,
         "File descriptor strings: the string at file offset @ gives its length as 1 bytes; a string needs at least 3.\n"},
        {"length_two_in_trace", true, [](bytes &b, std::size_t s, std::size_t) { seg2w::put16(b, s, 2); }, 1,
         "Trace   1: the string at file offset @ gives its length as 2 bytes; a string needs at least 3.\n"},
        {"text_past_block", false, [](bytes &b, std::size_t s, std::size_t sp) { seg2w::put16(b, s, std::uint16_t(sp + 2)); }, 1,
         "File descriptor strings: the string at file offset @ gives its length as LEN bytes, but only SPACE bytes of its block are left.\n"},
        {"text_past_trace_block", true, [](bytes &b, std::size_t s, std::size_t) { seg2w::put16(b, s, 60000); }, 1,
         "Trace   1: the string at file offset @ gives its length as 60000 bytes, but only SPACE bytes of its block are left.\n"},
        {"terminator_loops_back", true, [](bytes &, std::size_t, std::size_t) {}, -100,
         "Trace   1: the string terminator size of -100 bytes leads from the string at file offset @ back to itself; the strings cannot be read.\n"},
    };
    for (const auto &c : cases) {
        seg2w::file f;
        f.terminator = std::int8_t(c.terminator);
        if (!c.in_trace)
            f.strings = {"NOTE field file"};
        f.traces.push_back(seg2w::make_trace(4, {1, 2}));
        auto built = seg2w::build(f);
        // The strings of the file begin behind the 32-byte descriptor block and a single 4-byte
        // pointer, hence 36. This holds only while the file has one trace. A trace's strings begin
        // 32 bytes into its own block.
        const std::size_t start = c.in_trace ? built.trace_offsets[0] + 32 : 36;
        // A trace's strings may run up to its data block, and the file's strings up to the first
        // trace block.
        const std::size_t space = c.in_trace ? built.data_offsets[0] - start : built.trace_offsets[0] - start;
        c.spoil(built.data, start, space);
        std::string want = c.err;
        auto subst = [&](const std::string &key, const std::string &v) {
            const auto p = want.find(key);
            if (p != std::string::npos) want.replace(p, key.size(), v);
        };
        subst("@", std::to_string(start));
        subst("LEN", std::to_string(space + 2));
        subst("SPACE", std::to_string(space));
        const auto r = query(std::string(c.name) + ".sg2", built.data);
        EXPECT_EQ(r.err, want) << c.name;
        // The return code follows from the expected text: a run that simply ends is a success, and
        // one that prints a line is a failure.
        EXPECT_EQ(r.rc, want.empty() ? 0 : 1) << c.name;
    }
}

TEST(Seg2Strings, TerminatorSizesOtherThanOneAreSkipped)
{
    // The text "NOTE a" takes 6 bytes and its length field 2, so the next string starts 8 + T
    // bytes on. A wrong step would land on bytes that are not a length field, and the interval of
    // the trace would be lost or the call would fail.
    for (int T : {0, 2, 3}) {
        seg2w::file f;
        f.terminator = std::int8_t(T);
        f.strings = {"NOTE a", "NOTE b"};
        f.traces.push_back(seg2w::make_trace(4, {1, 2}, "0.002", {"STACK 2"}));
        const auto r = query("terminator.sg2", seg2w::build(f).data);
        EXPECT_EQ(r.rc, 0) << T;
        EXPECT_EQ(ts::bits(r.dt), ts::bits(0.002f)) << T;
    }
}

TEST(Seg2Strings, TextCutByTheEndOfTheFileIsTakenAsFarAsItGoes)
{
    seg2w::file f;
    f.traces.push_back(seg2w::make_trace(4, {}, "0.00025"));
    f.traces[0].strings = {"DELAY 0.000", "SAMPLE_INTERVAL 0.00025"};
    auto built = seg2w::build(f);
    // Cut inside the value: "SAMPLE_INTERVAL 0.0002" is what arrives.
    const std::string whole(built.data.begin(), built.data.end());
    // The search finds the interval, since "DELAY 0.000" lacks the final "25". Keeping 6 of the 7
    // characters leaves "0.0002". The length field still describes the full text and fits its
    // block, so it is the end of the file that cuts the string, and this is not an error.
    built.data.resize(whole.find("0.00025") + 6);
    const auto r = query("cut_text.sg2", built.data);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(ts::bits(r.dt), ts::bits(0.0002f));
}

} // namespace

namespace {

TEST(Seg2Strings, LongRunsOfFileStringsAreWalkedPieceByPiece)
{
    // Seven notes of 50,000 bytes: the run is far longer than what the
    // reader holds in memory at once.
    seg2w::file f;
    // A length near 50,000 fits an unsigned 16-bit field but exceeds 32,767, so reading the field
    // as signed would break this test too.
    for (int k = 0; k < 7; ++k)
        f.strings.push_back("NOTE " + std::string(50000, char('a' + k)));
    f.traces.push_back(seg2w::make_trace(4, {1, 2}, "0.004"));
    auto built = seg2w::build(f);
    auto r = query("long_run.sg2", built.data);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ts::bits(r.dt), ts::bits(0.004f));
    // A bad entry deep in the run is found and named by its file offset.
    const std::size_t sixth = 36 + 5 * (50005 + 3);
    seg2w::put16(built.data, sixth, 1);
    r = query("long_run_bad.sg2", built.data);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "File descriptor strings: the string at file offset " + std::to_string(sixth) +
                         " gives its length as 1 bytes; a string needs at least 3.\n");
}

} // namespace
