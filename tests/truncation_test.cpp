// Files cut short: a valid SEG-2 file of each data format and a valid SU
// file, cut at every length from 0 to the whole file, through the calling
// order a host follows.  Every call returns 0 or 1, a 1 comes with lines on
// standard error, nothing is written outside the array, and the outcome is
// the one the cut determines: which calls succeed, and which traces arrive
// whole.
#include "seg2_writer.h"
#include "su_writer.h"
#include "test_support.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

void expect_lines_for_failure(const std::string &err, int rc, const std::string &where)
{
    EXPECT_TRUE(rc == 0 || rc == 1) << where << ": result " << rc;
    if (rc == 1) {
        EXPECT_FALSE(err.empty()) << where << ": result 1 without a line";
    }
    if (!err.empty()) {
        EXPECT_EQ(err.back(), '\n') << where << ": not a whole line";
    }
}

void cut_to(const std::string &path, std::size_t length)
{
    std::error_code ec;
    std::filesystem::resize_file(path, length, ec);
    ASSERT_FALSE(ec) << path << ": " << ec.message();
}

// Three traces of eight samples: the first plain, the second descaled, the
// third with a stack only.  "Code" 0 stands for a file whose middle trace
// has a non-standard format code (and no data block) between two float
// traces.
seg2w::file three_traces(int code)
{
    const int outer = code == 0 ? 4 : code;
    seg2w::file f;
    f.strings = {"ACQUISITION_DATE 22/DEC/2026", "INSTRUMENT SEISIO"};
    f.traces.push_back(seg2w::make_trace(outer, {1, -2, 3, -4, 5, -6, 7, -8}));
    f.traces.push_back(seg2w::make_trace(code, {10, 20, 30, 40, -50, -60, -70, -80}, "0.00025",
                                         {"DESCALING_FACTOR 0.5", "STACK 2"}));
    f.traces.push_back(seg2w::make_trace(outer, {100, 200, 300, 400, 500, 600, 700, 800}, "0.00025", {"STACK 3"}));
    return f;
}

class Seg2Truncated : public ::testing::TestWithParam<int> {};

TEST_P(Seg2Truncated, EveryLengthFailsCleanlyOrReadsWhatIsThere)
{
    const int code = GetParam();
    const seg2w::built b = seg2w::build(three_traces(code));
    const std::size_t size = b.data.size();
    const std::string path = ts::write_file("cut.sg2", b.data);
    const auto whole = ts::traces(idl_read_seg2_traces, path, 3, 8, 24);
    ASSERT_EQ(whole.rc, 0) << whole.err;
    // The query needs every trace descriptor block; the read needs the
    // last data block too, which ends the file.
    const std::size_t query_needs = b.trace_offsets[2] + 32;
    for (std::size_t len = size + 1; len-- > 0;) {
        cut_to(path, len);
        const std::string at = "code " + std::to_string(code) + ", cut at " + std::to_string(len);
        const auto h = ts::header(idl_read_seg2_header, path);
        expect_lines_for_failure(h.err, h.rc, at + ", header query");
        EXPECT_EQ(h.rc, len >= query_needs ? 0 : 1) << at << "\n" << h.err;
        if (h.rc == 0) {
            EXPECT_EQ(h.ntraces, 3) << at;
            EXPECT_EQ(h.nsamples, 8) << at;
        } else {
            EXPECT_EQ(h.ntraces, 0) << at;
            EXPECT_EQ(h.nsamples, 0) << at;
            EXPECT_EQ(h.dt, -7.0f) << at;
        }
        // The array as the query sizes it, or a small one after a failure.
        const bool sized = h.rc == 0;
        const auto r = sized ? ts::traces(idl_read_seg2_traces, path, h.ntraces, h.nsamples, 24)
                             : ts::traces(idl_read_seg2_traces, path, 1, 4, 4);
        expect_lines_for_failure(r.err, r.rc, at + ", trace read");
        EXPECT_EQ(r.rc, len == size ? 0 : 1) << at << "\n" << r.err;
        EXPECT_TRUE(r.guards_intact) << at;
        if (!sized)
            continue;
        // Traces whose data blocks lie whole before the cut are stored as
        // from the whole file.
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t data_end = (k + 1 < 3 ? b.trace_offsets[k + 1] : size);
            if (data_end > len)
                break;
            for (std::size_t j = 0; j < 8; ++j)
                EXPECT_EQ(ts::bits(r.data[8 * k + j]), ts::bits(whole.data[8 * k + j]))
                    << at << ", trace " << k + 1 << " sample " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Seg2Truncated, ::testing::Values(1, 2, 3, 4, 5, 0),
                         [](const auto &info) {
                             return info.param ? "code" + std::to_string(info.param) : std::string("nonstandard");
                         });

// Both byte orders.  A big-endian file is told as such only while its first
// trace ends exactly at the cut or a whole second header follows it; cut
// elsewhere, its order cannot be told and it is read little-endian, its
// first count of 10 then reading as 2560.
class SuTruncated : public ::testing::TestWithParam<suw::order> {};

TEST_P(SuTruncated, EveryLengthCountsWholeHeadersAndReadsWholeSamples)
{
    constexpr int ntraces = 3, ns = 10;
    constexpr std::size_t trace_bytes = 240 + 4 * ns;
    const bool big_file = GetParam() == suw::order::big;
    const auto full = suw::make_file(ntraces, ns, 250, GetParam());
    const std::string path = ts::write_file("cut.su", full);
    for (std::size_t len = full.size() + 1; len-- > 0;) {
        cut_to(path, len);
        const std::string at = "cut at " + std::to_string(len);
        const bool told = !big_file || len == trace_bytes || len >= trace_bytes + 240;
        const std::int32_t read_ns = told ? ns : 2560;
        const std::size_t read_tb = 240 + 4 * std::size_t(read_ns);
        const auto h = ts::header(idl_read_su_header, path);
        expect_lines_for_failure(h.err, h.rc, at + ", header scan");
        EXPECT_EQ(h.rc, 0) << at;
        EXPECT_EQ(h.err, "") << at;
        // Trace k is counted when its 240-byte header is whole.
        std::int32_t headers = 0;
        while (headers < ntraces && headers * read_tb + 240 <= len)
            ++headers;
        ASSERT_EQ(h.ntraces, headers) << at;
        EXPECT_EQ(h.nsamples, headers ? read_ns : 0) << at;

        // Read as the scan sized it, and with the whole file's counts, as a
        // host that learned them before the file was cut would.
        for (const std::int32_t count : {h.ntraces, std::int32_t(ntraces)}) {
            const std::int32_t per = count == h.ntraces ? h.nsamples : ns;
            const std::size_t tb = 240 + 4 * std::size_t(per);
            const std::size_t floats = std::size_t(count) * std::size_t(per);
            const auto r = ts::traces(idl_read_su_traces, path, count, per, floats);
            const std::string how = at + ", reading " + std::to_string(count) + " traces";
            expect_lines_for_failure(r.err, r.rc, how);
            EXPECT_TRUE(r.guards_intact) << how;
            // The first trace whose samples do not all lie in the file fails
            // the read; the whole samples before the cut stay.
            std::int32_t bad = -1;
            for (std::int32_t k = 0; k < count && per > 0 && bad < 0; ++k)
                if ((k + 1) * tb > len)
                    bad = k;
            if (bad < 0) {
                EXPECT_EQ(r.rc, 0) << how;
                EXPECT_EQ(r.err, "") << how;
            } else {
                EXPECT_EQ(r.rc, 1) << how;
                EXPECT_EQ(r.err, "Function read_su_traces.\nError: could not read trace " + std::to_string(bad) + ".\n")
                    << how;
            }
            const std::size_t arrived = bad < 0 ? floats
                                        : std::size_t(bad) * std::size_t(per) +
                                              (len > bad * tb + 240 ? (len - bad * tb - 240) / 4 : 0);
            for (std::size_t s = 0; s < floats; ++s) {
                // A file read in its own order gives the written values; one
                // misread as little-endian gives its bytes as they stand.
                const std::size_t byte = s / std::size_t(per) * tb + 240 + 4 * (s % std::size_t(per));
                const std::uint32_t want =
                    s >= arrived ? ts::bits(ts::fill)
                    : told && per == ns ? ts::bits(suw::sample_value(std::int64_t(s) / per, std::int64_t(s) % per))
                                        : std::uint32_t(full[byte]) | std::uint32_t(full[byte + 1]) << 8 |
                                              std::uint32_t(full[byte + 2]) << 16 | std::uint32_t(full[byte + 3]) << 24;
                EXPECT_EQ(ts::bits(r.data[s]), want) << how << ", slot " << s;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, SuTruncated, ::testing::Values(suw::order::little, suw::order::big),
                         [](const auto &info) { return suw::name(info.param); });

} // namespace
