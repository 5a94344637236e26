// The companion library's SU entry points called as CALL_EXTERNAL calls
// them: the headers of all or chosen traces, the samples of chosen traces,
// and writing, through the writer that seisio convert shares.
#include "idl_ext/idl_seisio_ext.h"
#include "su/su_reader.h"
#include "su_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using suw::bytes;

// The message buffer of a call, with guard bytes after it.
struct message {
    explicit message(std::int32_t n) : size(n), buf(std::size_t(n) + 16, 0x5A) {}
    std::string text() const { return std::string(reinterpret_cast<const char *>(buf.data())); }
    bool guard_intact() const
    {
        for (std::size_t k = std::size_t(size); k < buf.size(); ++k)
            if (buf[k] != 0x5A) return false;
        return true;
    }
    std::int32_t size;
    std::vector<std::uint8_t> buf;
};

struct headers_result {
    int rc;
    std::int32_t big = -1;
    std::vector<std::uint8_t> columns;
    std::string msg;
};

headers_result headers(const std::string &path, std::int32_t ntraces, std::int32_t ns,
                       std::vector<std::int32_t> chosen, bool all = false)
{
    headers_result r;
    ts::idl_string s(path);
    std::int32_t count = all ? -1 : std::int32_t(chosen.size());
    const std::size_t n = all ? std::size_t(ntraces) : chosen.size();
    r.columns.assign(240 * n, 0xEE);
    if (chosen.empty()) chosen.push_back(0);
    message m(512);
    void *argv[9] = {&s.desc, &ntraces, &ns, &count, chosen.data(), r.columns.data(), &r.big, &m.size, m.buf.data()};
    r.rc = idl_su_trace_headers(9, argv);
    r.msg = m.text();
    return r;
}

// Word `offset` (4 bytes wide) of entry k of n, as the companion lays it out.
std::int32_t long_word(const std::vector<std::uint8_t> &columns, int offset, std::size_t n, std::size_t k)
{
    std::int32_t v;
    std::memcpy(&v, columns.data() + std::size_t(offset) * n + 4 * k, 4);
    return v;
}
std::uint16_t short_word(const std::vector<std::uint8_t> &columns, int offset, std::size_t n, std::size_t k)
{
    std::uint16_t v;
    std::memcpy(&v, columns.data() + std::size_t(offset) * n + 2 * k, 2);
    return v;
}

class CompanionSu : public ::testing::TestWithParam<suw::order> {};

TEST_P(CompanionSu, HeadersOfAllAndOfChosenTracesInTheHostsOrder)
{
    const std::string path = ts::write_file("h.su", suw::make_file(7, 12, 500, GetParam()));
    const headers_result all = headers(path, 7, 12, {}, true);
    ASSERT_EQ(all.rc, 0) << all.msg;
    EXPECT_EQ(all.big, GetParam() == suw::order::big ? 1 : 0);
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(long_word(all.columns, 0, 7, k), std::int32_t(k + 1));  // tracl
        EXPECT_EQ(short_word(all.columns, 114, 7, k), 12);                 // ns
        EXPECT_EQ(short_word(all.columns, 116, 7, k), 500);                // dt
    }
    const headers_result some = headers(path, 7, 12, {6, 0, 6, 3});
    ASSERT_EQ(some.rc, 0) << some.msg;
    const std::int32_t want[] = {7, 1, 7, 4};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(long_word(some.columns, 0, 4, k), want[k]);
}

TEST_P(CompanionSu, SamplesOfChosenTracesIntoTheCallersColumns)
{
    const std::string path = ts::write_file("s.su", suw::make_file(9, 5, 250, GetParam()));
    std::vector<std::int32_t> chosen = {8, 2, 3, 4, 2};
    std::vector<float> data(5 * chosen.size() + 8, -1.0f);
    ts::idl_string s(path);
    std::int32_t ntraces = 9, ns = 5, count = std::int32_t(chosen.size());
    message m(256);
    void *argv[8] = {&s.desc, &ntraces, &ns, &count, chosen.data(), data.data(), &m.size, m.buf.data()};
    ASSERT_EQ(idl_su_read_selected(8, argv), 0) << m.text();
    for (std::size_t k = 0; k < chosen.size(); ++k)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(data[k * 5 + std::size_t(j)], suw::sample_value(chosen[k], j));
    for (std::size_t k = 5 * chosen.size(); k < data.size(); ++k)
        EXPECT_EQ(data[k], -1.0f) << "stored past the array";
}

INSTANTIATE_TEST_SUITE_P(BothOrders, CompanionSu, ::testing::Values(suw::order::little, suw::order::big),
                         [](const auto &info) { return suw::name(info.param); });

TEST(CompanionSu, ACutTraceIsNamedAndTheColumnsFromItsReadAreZero)
{
    bytes b = suw::make_file(6, 4, 250);
    b.resize(b.size() - 3);
    const std::string path = ts::write_file("cut.su", b);
    std::vector<std::int32_t> chosen = {0, 5};
    std::vector<float> data(8, -1.0f);
    ts::idl_string s(path);
    std::int32_t ntraces = 6, ns = 4, count = 2;
    message m(512);
    void *argv[8] = {&s.desc, &ntraces, &ns, &count, chosen.data(), data.data(), &m.size, m.buf.data()};
    EXPECT_EQ(idl_su_read_selected(8, argv), 1);
    EXPECT_EQ(m.text(), "The SU file " + path + " ends inside trace 5 (counted from 0): it has " +
                            std::to_string(b.size()) + " bytes, the trace needs " + std::to_string(6 * 256) +
                            ".\n");
    EXPECT_EQ(data[0], suw::sample_value(0, 0));
    for (std::size_t k = 4; k < 8; ++k)
        EXPECT_EQ(data[k], 0.0f);
}

TEST(CompanionSu, RefusalsFitTheMessageBufferAndNothingIsStoredPastIt)
{
    const std::string path = ts::write_file("r.su", suw::make_file(3, 4, 250));
    struct refusal {
        std::int32_t count;
        std::vector<std::int32_t> chosen;
        std::string text;
    } cases[] = {
        {1, {3}, "idl_su_trace_headers: trace index 3 lies outside the file's 3 traces.\n"},
        {2, {0, -1}, "idl_su_trace_headers: trace index -1 lies outside the file's 3 traces.\n"},
        {-2, {0}, "idl_su_trace_headers: 3 traces of 4 samples, -2 chosen: not the counts of a header query.\n"},
    };
    for (const refusal &c : cases)
        for (std::int32_t size : {512, 20, 1}) {
            ts::idl_string s(path);
            std::int32_t ntraces = 3, ns = 4, count = c.count, big = -1;
            std::vector<std::int32_t> chosen = c.chosen;
            std::vector<std::uint8_t> out(240 * chosen.size());
            message m(size);
            void *argv[9] = {&s.desc, &ntraces, &ns, &count, chosen.data(), out.data(), &big, &m.size, m.buf.data()};
            EXPECT_EQ(idl_su_trace_headers(9, argv), 1);
            EXPECT_EQ(m.text(), c.text.substr(0, std::size_t(size - 1)));
            EXPECT_TRUE(m.guard_intact());
        }
    // Too few arguments: a line on standard error, nothing looked at.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(idl_su_read_selected(3, nullptr), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("idl_su_read_selected: needs 8 arguments"),
              std::string::npos);
}

// --- writing

std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct write_result {
    int rc;
    std::string msg;
};

// ntraces traces of ns samples (sample_value), tracl counting from 1, ns
// and dt set, every header word in the host's order.
write_result write_su(const std::string &path, std::int32_t ntraces, std::int32_t ns, bool big)
{
    std::vector<float> data(std::size_t(ntraces) * std::size_t(ns));
    std::vector<std::uint8_t> h(240 * std::size_t(ntraces), 0);
    for (std::int32_t i = 0; i < ntraces; ++i) {
        for (std::int32_t j = 0; j < ns; ++j)
            data[std::size_t(i) * std::size_t(ns) + std::size_t(j)] = suw::sample_value(i, j);
        const std::int32_t tracl = i + 1;
        const std::uint16_t ns16 = std::uint16_t(ns), dt = 2000;
        std::memcpy(&h[240 * std::size_t(i)], &tracl, 4);
        std::memcpy(&h[240 * std::size_t(i) + 114], &ns16, 2);
        std::memcpy(&h[240 * std::size_t(i) + 116], &dt, 2);
    }
    ts::idl_string s(path);
    std::int32_t n = ntraces, m_ns = ns, b = big;
    message m(1024);
    void *argv[8] = {&s.desc, &n, &m_ns, data.data(), h.data(), &b, &m.size, m.buf.data()};
    const int rc = idl_su_write(8, argv);
    return {rc, m.text()};
}

TEST(CompanionSuWrite, BothOrdersReadBackAsWritten)
{
    for (bool big : {false, true}) {
        const std::string path = ts::scratch(big ? "be.su" : "le.su");
        const write_result w = write_su(path, 6, 300, big);
        ASSERT_EQ(w.rc, 0) << w.msg;
        const bytes want = suw::make_file(6, 300, 2000, big ? suw::order::big : suw::order::little);
        EXPECT_EQ(slurp(path), std::string(want.begin(), want.end()));
        std::remove(path.c_str());
    }
}

TEST(CompanionSuWrite, AFileReadersWouldTakeInTheOtherOrderIsRefusedAndTheOldFileKept)
{
    // 10 traces of 535 samples big-endian: 240 + 4 x 5890 bytes, which the
    // little-endian count 5890 describes.
    const std::string path = ts::write_file("wrong.su", {'o', 'l', 'd'});
    const write_result w = write_su(path, 10, 535, true);
    EXPECT_EQ(w.rc, 1);
    EXPECT_EQ(w.msg, "Cannot write " + path + ": SU readers would take the file as little-endian, so it is not "
                     "written big-endian; nothing written.\n");
    EXPECT_EQ(slurp(path), "old");
    EXPECT_EQ(write_su(path, 10, 535, false).rc, 0);
    std::remove(path.c_str());
}

TEST(CompanionSuWrite, AMissingFolderIsNamedWithTheSystemsReason)
{
    const std::string path = ts::scratch("no_such_folder") + "/x.su";
    const write_result w = write_su(path, 2, 10, false);
    EXPECT_EQ(w.rc, 1);
    EXPECT_EQ(w.msg, "Cannot write " + path + ": No such file or directory; nothing written.\n");
}

#if !defined(_WIN32)
TEST(CompanionSuWrite, AReadOnlyTargetIsRefusedForEveryUserRootToo)
{
    const std::string path = ts::write_file("ro.su", {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const write_result w = write_su(path, 2, 10, false);
    EXPECT_EQ(w.rc, 1);
    EXPECT_EQ(w.msg, path + " is read-only; nothing written.\n");
    EXPECT_EQ(slurp(path), "old");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    ::chmod(path.c_str(), 0644);
    std::remove(path.c_str());
}

TEST(CompanionSuWrite, ASymbolicLinkIsFollowedAndTheFileItNamesReplaced)
{
    const std::string target = ts::write_file("target.su", {'o', 'l', 'd'});
    const std::string link = ts::scratch("link.su");
    std::remove(link.c_str());
    // Relative, as links usually are: taken from the link's own folder.
    ASSERT_EQ(::symlink(target.substr(target.rfind('/') + 1).c_str(), link.c_str()), 0);
    const write_result w = write_su(link, 3, 20, true);
    ASSERT_EQ(w.rc, 0) << w.msg;
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const bytes want = suw::make_file(3, 20, 2000, suw::order::big);
    EXPECT_EQ(slurp(target), std::string(want.begin(), want.end()));
    std::remove(link.c_str());
    std::remove(target.c_str());
}
#endif

} // namespace
