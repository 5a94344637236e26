// Every way a call can fail gives back what it took: the process holds as
// many open file descriptors after the failing call as before it, and (in a
// build with AddressSanitizer) no memory the call allocated is left
// unreachable.  The table holds one file for each failure of the two
// readers that a file or the arguments can cause, each checked to reach its
// own message.
#include "seg2_writer.h"
#include "su_writer.h"
#include "test_support.h"

#include <functional>
#include <optional>
#include <string>

#if defined(__linux__)
#include <dirent.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for AddressSanitizer, while Clang answers through __has_feature. That test
// needs an #if of its own, since a compiler without __has_feature could not parse the call.
#define SEISIO_HAVE_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEISIO_HAVE_LSAN 1
#endif
#endif
#ifdef SEISIO_HAVE_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using seg2w::bytes;

// Open descriptors of this process, or -1 where they cannot be counted.
int open_descriptors()
{
#if defined(__linux__)
    // The directory has one numbered entry for each open descriptor, including the one opendir
    // takes. With 0, 1 and 2 open the loop counts four and the function returns 3.
    DIR *d = ::opendir("/proc/self/fd");
    if (!d)
        return -1;
    int n = 0;
    while (const dirent *e = ::readdir(d))
        if (e->d_name[0] != '.')
            ++n;
    ::closedir(d);
    return n - 1;  // the listing's own
#else
    return -1;
#endif
}

// One failing call: how to make its file, what to pass, and how its message starts. The file is a
// function, so the table holds only recipes and the bytes are built when the test runs. argc comes
// last with a default, so only the rows about the call form set it.
struct fd_case {
    std::string name;
    ts::entry_point f;
    std::function<std::optional<bytes>()> make;  // no bytes: the file does not exist
    std::int32_t a1 = 0, a2 = 0;                 // for a trace read: its counts
    std::size_t floats = 0;                      // for a trace read: the array
    std::string err_begins;                      // the message that names the failure
    int argc = 4;
};

void PrintTo(const fd_case &c, std::ostream *os) { *os << c.name; }

// Two traces of four float samples.
seg2w::file two_traces(int code = 4)
{
    // The file string gives rows an entry to damage. The row trace_string_terminator_loops clears
    // it, because the same terminator would otherwise be refused in the file's strings before the
    // trace's are reached.
    seg2w::file f;
    f.strings = {"NOTE field file"};
    f.traces.push_back(seg2w::make_trace(code, {1, 2, 3, 4}));
    f.traces.push_back(seg2w::make_trace(code, {5, 6, 7, 8}));
    return f;
}

// For damage that can be put in the description: edit runs before seg2w::build lays out the bytes.
// seg2_patched is for damage to the finished bytes, such as a cut or an overwritten pointer.
std::function<std::optional<bytes>()> seg2(std::function<void(seg2w::file &)> edit)
{
    // Holds its own copy of edit, because the returned function is called after this parameter is
    // gone.
    return [edit] {
        auto f = two_traces();
        edit(f);
        return std::optional<bytes>(seg2w::build(f).data);
    };
}

std::function<std::optional<bytes>()> seg2_patched(std::function<void(seg2w::built &)> edit)
{
    return [edit] {
        auto b = seg2w::build(two_traces());
        edit(b);
        return std::optional<bytes>(b.data);
    };
}

// Differs from the row with empty bytes: there a file of length 0 is written, here the test makes
// sure that no file exists.
std::function<std::optional<bytes>()> missing() { return [] { return std::optional<bytes>(); }; }

std::vector<fd_case> cases()
{
    std::vector<fd_case> out;
    // Equals 40, the offset the expected messages name. The two pointers before it lie at 32 and
    // 36, which is where other rows write bad offsets; cutting the file to 36 bytes leaves only
    // the first pointer.
    const auto file_strings = std::size_t(32 + 8);  // after the block and two pointers
    // The strings start right after the 32-byte trace descriptor block, whose place is known only
    // once the file is built.
    const auto trace_strings = [](const seg2w::built &b) { return b.trace_offsets[0] + 32; };

    // Failures of the descriptor reader: both SEG-2 routines meet them.
    const std::vector<std::tuple<std::string, std::function<std::optional<bytes>()>, std::string>> structure = {
        {"missing_file", missing(), "Unable to open file "},
        {"empty_file", [] { return std::optional<bytes>(bytes{}); }, "Unable to read file descriptor block\n"},
        {"reversed_byte_order", seg2([](auto &f) { f.id = 0x553A; }), "The byte order is reversed"},
        {"not_seg2", seg2([](auto &f) { f.id = 0x4D5A; }), "The file does not contain SEG-2 data.\n"},
        {"too_many_traces", seg2([](auto &f) { f.pointer_bytes = 7; }), "The number of traces is too big"},
        {"pointers_cut", seg2_patched([](auto &b) { b.data.resize(36); }), "Unable to read offset_tdb\n"},
        {"first_trace_before_strings", seg2_patched([](auto &b) { seg2w::put32(b.data, 32, 20); }),
         "Unable to allocate memory for field.\n"},
        {"file_string_too_short", seg2_patched([&](auto &b) { seg2w::put16(b.data, file_strings, 2); }),
         "File descriptor strings: the string at file offset 40 gives its length as 2 bytes"},
        {"file_string_past_block", seg2_patched([&](auto &b) { seg2w::put16(b.data, file_strings, 60000); }),
         "File descriptor strings: the string at file offset 40 gives its length as 60000 bytes"},
        {"file_string_terminator_loops", seg2([](auto &f) { f.terminator = -100; }),
         "File descriptor strings: the string terminator size of -100 bytes"},
        {"trace_block_unreadable", seg2_patched([](auto &b) { seg2w::put32(b.data, 36, 0x7FFFFFF0u); }),
         "Unable to read trace descriptor block for trace  2\n"},
        {"trace_block_id", seg2([](auto &f) { f.traces[1].id = 0x2244; }), "Trace: 2   \n"},
        {"trace_block_size_below_32", seg2([](auto &f) { f.traces[0].block_size = 20; }),
         "Unable to allocate memory for field.\n"},
        {"trace_string_too_short", seg2_patched([&](auto &b) { seg2w::put16(b.data, trace_strings(b), 1); }),
         "Trace   1: the string at file offset"},
        {"trace_string_past_block", seg2_patched([&](auto &b) { seg2w::put16(b.data, trace_strings(b), 60000); }),
         "Trace   1: the string at file offset"},
        {"trace_string_terminator_loops",
         seg2([](auto &f) { f.strings.clear(); f.terminator = -100; }),
         "Trace   1: the string terminator size of -100 bytes"},
    };
    // Each row is run through both routines. The trace read gets counts of 2 and 4 with 8 floats,
    // the true shape of two_traces(), so the arguments give it no reason of their own to fail.
    for (const auto &[name, make, err] : structure) {
        out.push_back({"seg2_header_" + name, idl_read_seg2_header, make, 0, 0, 0, err});
        out.push_back({"seg2_traces_" + name, idl_read_seg2_traces, make, 2, 4, 8, err});
    }

    // Failures of the sample reader.
    out.push_back({"seg2_traces_does_not_fit", idl_read_seg2_traces, seg2([](auto &) {}), 1, 4, 4,
                   "Trace   2 does not fit the array"});
    // Only the first trace claims 6 samples, so the message names trace 1. The array has room for
    // 8 a trace, which keeps the row apart from the one that does not fit. With 4 samples the same
    // format gets past trace 1, as the code 3 row below shows.
    out.push_back({"seg2_traces_twenty_bit_count", idl_read_seg2_traces,
                   [] {
                       auto f = two_traces(3);
                       f.traces[0].nsamples = 6;
                       return std::optional<bytes>(seg2w::build(f).data);
                   },
                   2, 8, 16, "ERROR: The format of the trace   1 is 20-bit floating point.\n"});
    // The missing last byte belongs to the second trace, so for each format code the call fails
    // after trace 1 has been read, with the file open.
    for (int code = 1; code <= 5; ++code)
        out.push_back({"seg2_traces_short_data_code" + std::to_string(code), idl_read_seg2_traces,
                       [code] {
                           auto b = seg2w::build(two_traces(code)).data;
                           b.resize(b.size() - 1);
                           return std::optional<bytes>(b);
                       },
                       2, 4, 8, "Unable to read trace   2\n"});

    // The SU reader.
    out.push_back({"su_header_missing_file", idl_read_su_header, missing(), 0, 0, 0, "Unable to open file "});
    out.push_back({"su_traces_missing_file", idl_read_su_traces, missing(), 2, 4, 8, "Unable to open file "});
    // Two traces of 4 samples and then one of 5. The header reader counts traces from one in its
    // message, hence trace 3.
    out.push_back({"su_header_samples_change", idl_read_su_header,
                   [] {
                       bytes b = suw::make_file(2, 4, 250);
                       suw::append_trace(b, 5, 250, {1, 2, 3, 4, 5});
                       return std::optional<bytes>(b);
                   },
                   0, 0, 0, "Function read_segy_header_su.\nNumber of samples changed on trace 3.\n"});
    // The sample count stays 4, so that only the interval, 250 and then 500, can be the cause.
    out.push_back({"su_header_interval_changes", idl_read_su_header,
                   [] {
                       bytes b = suw::make_file(1, 4, 250);
                       suw::append_trace(b, 4, 500, {1, 2, 3, 4});
                       return std::optional<bytes>(b);
                   },
                   0, 0, 0, "Function read_segy_header_su.\nSampling rate changed on trace 2.\n"});
    // The file is sound and the count of -4 alone causes the failure.
    out.push_back({"su_traces_negative_samples", idl_read_su_traces,
                   [] { return std::optional<bytes>(suw::make_file(2, 4, 250)); }, 2, -4, 0,
                   "Function read_su_traces: the number of samples per trace (-4) is negative"});
    // The last of three traces lacks one byte. This message counts from zero, unlike those of the
    // SU header reader, so the third trace is trace 2.
    out.push_back({"su_traces_cut_last_trace", idl_read_su_traces,
                   [] {
                       bytes b = suw::make_file(3, 4, 250);
                       b.resize(b.size() - 1);
                       return std::optional<bytes>(b);
                   },
                   3, 4, 12, "Function read_su_traces.\nError: could not read trace 2.\n"});

    // The call form: too few arguments, before any file is opened.
    for (const auto &[name, f] : {std::pair<std::string, ts::entry_point>{"seg2_header", idl_read_seg2_header},
                                  {"seg2_traces", idl_read_seg2_traces},
                                  {"su_header", idl_read_su_header},
                                  {"su_traces", idl_read_su_traces}})
        out.push_back({name + "_three_arguments", f, seg2([](auto &) {}), 2, 4, 8, name.substr(0, 0), 3});
    return out;
}

class FailingCall : public ::testing::TestWithParam<fd_case> {};

// The file is written and the arguments are set up before the first descriptor count, so what lies
// between the two counts is the call and the capture of its standard error.
TEST_P(FailingCall, ClosesItsFileAndFreesItsMemory)
{
    const fd_case &c = GetParam();
    const std::optional<bytes> content = c.make();
    const std::string path = content ? ts::write_file("bad.dat", *content) : ts::scratch("missing.dat");
    // A file of that name may be left from an earlier run. The result is ignored, since having
    // nothing to remove is the normal case.
    if (!content)
        std::remove(path.c_str());
    // Copies, because the routine gets pointers to them and a header query writes its counts
    // there, while the row is const.
    std::int32_t a1 = c.a1, a2 = c.a2;
    // The extra element means data() points at a real float even in rows that ask for none.
    std::vector<float> array(c.floats + 1, 0.0f);  // argument 3: the array, or the FLOAT of a query
    ts::idl_string s(path);
    void *argv[4] = {&s.desc, &a1, &a2, array.data()};

    // Counted before the capture starts and again after it ends, so that descriptors the capture
    // itself uses do not enter the comparison.
    const int before = open_descriptors();
    ::testing::internal::CaptureStderr();
    const int rc = c.f(c.argc, argv);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const int after = open_descriptors();

    EXPECT_EQ(rc, 1);
    // Only the start is compared, since some messages go on with a path or an offset. The full
    // text is printed on a mismatch.
    EXPECT_EQ(err.compare(0, c.err_begins.size(), c.err_begins), 0) << err;
    // These rows expect an empty beginning, which matches any text, so this search is what checks
    // their message.
    if (c.argc < 4) {
        EXPECT_NE(err.find("needs 4 arguments"), std::string::npos) << err;
    }
#ifdef SEISIO_HAVE_LSAN
    // Returns nonzero when it finds unreachable memory but lets the process go on, so the
    // remaining rows still run.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
    // Comes after the other checks, so the return code, message and leaks are tested even where
    // descriptors cannot be counted.
    if (before < 0)
        GTEST_SKIP() << "open descriptors cannot be counted here";
    // Equality also catches a call that closes a descriptor it did not open.
    EXPECT_EQ(after, before);
}

// The row names become test names as they stand, so a new row needs a unique one made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FailingCall, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return info.param.name; });

} // namespace
