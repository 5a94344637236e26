// Files recorded or written by other software, with the values a correct
// reader gives (see the README of the real-data folder).  Skipped when the
// folder is absent.
#include "test_support.h"

#include <string>
#include <vector>

namespace {

// One row of the table. dt_bits holds the interval as the bit pattern of a float, so the
// comparison is exact: 0x3a83126f is the float nearest 0.001. The digest covers the whole sample
// array, four bytes a float.
struct real_file {
    const char *name;
    bool seg2;
    std::int32_t ntraces, nsamples;
    std::uint32_t dt_bits;
    const char *sha256;
};

void PrintTo(const real_file &c, std::ostream *os) { *os << c.name; }

// The two small_ rows share one digest, so both files must decode to bit-identical arrays.
const real_file files[] = {
    {"smartseis_code3.seg2", true, 1, 2048, 0x3903126f,
     "a549a13494c11d7d1f944f5e0efc8c478a1ba8893e32d2ca54b3982fdaeb065e"},
    {"geode_24ch_code4.dat", true, 24, 1500, 0x3a83126f,
     "bcfbd33f4c2f3b5a3c3a1e158a55d263ecc782738d5ea0918515e46791473070"},
    {"geode_24ch_stack10_code4.dat", true, 24, 4800, 0x3883126f,
     "4206c187f469f50dc74bf41a3fd941a1368757c229a899af95ebdc76ce4f0a14"},
    {"small_lsb_dt0.su", false, 25, 50, 0x00000000,
     "55aeda5f2202e4a045e653edd53b9246ffec7f5e8ec9ca2be6c490beb99e9f03"},
    {"small_be_dt0.su", false, 25, 50, 0x00000000,
     "55aeda5f2202e4a045e653edd53b9246ffec7f5e8ec9ca2be6c490beb99e9f03"},
    {"gather_96x1001.su", false, 96, 1001, 0x3b83126f,
     "5ef96086b8a8facae8b7ef4cd4730d4f496abcd423ca974084a90106a7fd473a"},
};

class RealData : public ::testing::TestWithParam<real_file> {};

TEST_P(RealData, HeaderAndArrayAsPublished)
{
    const std::string dir = ts::realdata_dir();
    if (dir.empty())
        GTEST_SKIP() << ts::realdata_absent();
    const real_file f = GetParam();
    const std::string path = dir + "/" + f.name;
    const auto h = ts::header(f.seg2 ? idl_read_seg2_header : idl_read_su_header, path);
    EXPECT_EQ(h.rc, 0);
    EXPECT_EQ(h.err, "");
    // The array below is sized from the published counts.
    ASSERT_EQ(h.ntraces, f.ntraces);
    ASSERT_EQ(h.nsamples, f.nsamples);
    EXPECT_EQ(ts::bits(h.dt), f.dt_bits);
    const std::size_t n = std::size_t(f.ntraces) * std::size_t(f.nsamples);
    const auto r = ts::traces(f.seg2 ? idl_read_seg2_traces : idl_read_su_traces, path, h.ntraces,
                              h.nsamples, n);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.guards_intact);
    // The published hashes are of little-endian floats; so is this host.
    EXPECT_EQ(ts::sha256_hex(r.data.data(), n * 4), f.sha256);
}

INSTANTIATE_TEST_SUITE_P(Files, RealData, ::testing::ValuesIn(files), [](const auto &info) {
    std::string s = info.param.name;
    for (char &c : s)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
});

// Checks the hash helper without any file, so it runs even where the rows above are skipped. The
// million bytes are exactly 15625 blocks of 64, which pushes the padding into a block of its own.
TEST(Sha256, KnownDigests)
{
    EXPECT_EQ(ts::sha256_hex("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ts::sha256_hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string million(1000000, 'a');
    EXPECT_EQ(ts::sha256_hex(million.data(), million.size()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

} // namespace
