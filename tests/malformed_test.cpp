// Rows of the table in docs/behaviour.md, "Behaviour on malformed files", that the other
// tests do not already show: what the library does where the formats leave
// it open.
#include "seg2_writer.h"
#include "su_writer.h"
#include "test_support.h"

#include <cmath>
#include <string>

namespace {

using seg2w::bytes;

TEST(Malformed, SampleCountFromTwoToTheThirtyOneComesOutNegative)
{
    seg2w::file f;
    f.traces.push_back(seg2w::make_trace(4, {1, 2, 3, 4}));
    f.traces[0].nsamples = 0x80000004u;
    const std::string path = ts::write_file("huge_count.sg2", seg2w::build(f).data);
    const auto h = ts::header(idl_read_seg2_header, path);
    EXPECT_EQ(h.rc, 0);
    EXPECT_EQ(h.ntraces, 1);
    EXPECT_EQ(h.nsamples, -2147483644);
    // A host that goes on anyway with an array of its own gets a failure.
    auto r = ts::traces(idl_read_seg2_traces, path, 1, 4, 4);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "Trace   1 does not fit the array: its 2147483652 samples would start at index 0, "
                     "but the array holds 4 floats.\n");
    r = ts::traces(idl_read_seg2_traces, path, 65536, 65536, 4);  // claims room it has not
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "Unable to read trace   1\n");
    EXPECT_TRUE(r.guards_intact);
}

TEST(Malformed, NanIntervalsDifferFromEachOther)
{
    seg2w::file f;
    f.traces.push_back(seg2w::make_trace(4, {1, 2}, "nan"));
    f.traces.push_back(seg2w::make_trace(4, {3, 4}, "nan"));
    const auto h = ts::header(idl_read_seg2_header, ts::write_file("nan.sg2", seg2w::build(f).data));
    EXPECT_EQ(h.rc, 0);
    EXPECT_TRUE(std::isnan(h.dt));
    EXPECT_EQ(h.err, "ERROR: The sample intervals for traces   1 and   2 differ.\n");
}

TEST(Malformed, NoTracesStillChecksTheFileStrings)
{
    seg2w::file f;
    f.strings = {"NOTE one", "NOTE two"};
    auto b = seg2w::build(f).data;
    seg2w::put16(b, 32, 2);  // the first string's length
    const std::string path = ts::write_file("no_traces_bad_string.sg2", b);
    const auto h = ts::header(idl_read_seg2_header, path);
    EXPECT_EQ(h.rc, 1);
    EXPECT_EQ(h.err, "File descriptor strings: the string at file offset 32 gives its length as 2 bytes; "
                     "a string needs at least 3.\n");
    const auto r = ts::traces(idl_read_seg2_traces, path, 1, 1, 1);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, h.err);
}

TEST(Malformed, NegativeTerminatorThatMovesForwardGoesOn)
{
    // T = -1: after an entry of length L the walk moves L - 2 bytes, onto
    // the entry's last text byte.  Here that byte and the next are 0, a
    // length of 0 that ends the run; the entry's value is taken.
    seg2w::file f;
    f.terminator = -1;
    f.traces.push_back(seg2w::make_trace(4, {1, 2}));
    f.traces[0].strings = {std::string("SAMPLE_INTERVAL 0.02\0", 21)};
    const auto h = ts::header(idl_read_seg2_header, ts::write_file("t_minus_1.sg2", seg2w::build(f).data));
    EXPECT_EQ(h.rc, 0);
    EXPECT_EQ(h.err, "");
    EXPECT_EQ(ts::bits(h.dt), ts::bits(0.02f));
}

TEST(Malformed, OneByteLeftInTheSpaceEndsTheRun)
{
    // The first trace's strings space is 25 bytes: one entry of 24, then a
    // single byte, 9.  Read with the next byte (the second trace block's
    // 0x22) it would be a length of 0x2209, far past the block.
    seg2w::file f;
    for (int i = 0; i < 2; ++i) {
        f.traces.push_back(seg2w::make_trace(4, {}, "0.004"));
        f.traces[std::size_t(i)].strings = {"SAMPLE_INTERVAL 0.004"};
    }
    f.traces[0].block_size = 32 + 25;
    auto b = seg2w::build(f);
    ASSERT_EQ(b.trace_offsets[1], b.trace_offsets[0] + 57);
    b.data[b.trace_offsets[0] + 32 + 24] = 9;
    const auto h = ts::header(idl_read_seg2_header, ts::write_file("one_byte_left.sg2", b.data));
    EXPECT_EQ(h.rc, 0);
    EXPECT_EQ(h.err, "");
    EXPECT_EQ(h.ntraces, 2);
    EXPECT_EQ(ts::bits(h.dt), ts::bits(0.004f));
}

TEST(SuMalformed, MoreTracesAskedForThanTheFileHolds)
{
    const auto r = ts::traces(idl_read_su_traces, ts::write_file("two.su", suw::make_file(2, 5, 250)), 4, 5, 20);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "Function read_su_traces.\nError: could not read trace 2.\n");
    EXPECT_TRUE(r.guards_intact);
    EXPECT_EQ(r.data[9], suw::sample_value(1, 4));
    EXPECT_EQ(r.data[10], ts::fill);
}

} // namespace
