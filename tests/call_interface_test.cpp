// What the four entry points share: the argument vector, the path, the
// result and the open failure.
#include "test_support.h"

#include <string>

namespace {

// Puts the library's IDL-callable routines through calls that must fail before a file is read, and
// compares the result, the exact text on standard error and the caller's arguments. The table
// below supplies the routines to the parameterised tests, so one added there gets the same checks.
// Each test fills an argv array as IDL would, starts the capture of standard error just before the
// call and fetches it right after. The name is also the prefix expected in the argument-count
// message.
struct routine {
    const char *name;
    ts::entry_point f;
    bool stores_counts_on_failure;  // the SEG-2 header query stores arguments 1 and 2 always
};

// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const routine &c, std::ostream *os) { *os << c.name; }

const routine routines[] = {
    {"idl_read_seg2_header", idl_read_seg2_header, true},
    {"idl_read_seg2_traces", idl_read_seg2_traces, false},
    {"idl_read_su_header", idl_read_su_header, false},
    {"idl_read_su_traces", idl_read_su_traces, false},
};

class EntryPoint : public ::testing::TestWithParam<routine> {};

TEST_P(EntryPoint, MissingFileGivesTheOpenLineAndResultOne)
{
    const routine r = GetParam();
    const std::string path = ts::scratch("does_not_exist.dat");
    std::int32_t a1 = 3, a2 = 5;
    float a3[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    ts::idl_string s(path);
    void *argv[4] = {&s.desc, &a1, &a2, a3};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(r.f(4, argv), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to open file " + path + ".\n");
    // The starting values 3 and 5 differ from 0, so both outcomes show: overwritten with 0, or
    // left alone.
    EXPECT_EQ(a1, r.stores_counts_on_failure ? 0 : 3);
    EXPECT_EQ(a2, r.stores_counts_on_failure ? 0 : 5);
    for (float x : a3)
        EXPECT_EQ(x, 9.0f);
}

TEST_P(EntryPoint, FolderIsNotAFileToOpen)
{
    const routine r = GetParam();
    const std::string dir = ::testing::TempDir();
    std::int32_t a1 = 1, a2 = 1;
    float a3[1] = {0.0f};
    ts::idl_string s(dir);
    void *argv[4] = {&s.desc, &a1, &a2, a3};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(r.f(4, argv), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to open file " + dir + ".\n");
}

TEST_P(EntryPoint, NullStringIsTheEmptyPath)
{
    const routine r = GetParam();
    std::int32_t a1 = 1, a2 = 1;
    float a3[1] = {0.0f};
    IDL_STRING s{0, 0, nullptr};
    void *argv[4] = {&s, &a1, &a2, a3};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(r.f(4, argv), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to open file .\n");
}

TEST_P(EntryPoint, FewerThanFourArgumentsTouchNothingPastTheCount)
{
    const routine r = GetParam();
    // The count must be tested before a slot is used: with argc 3, slot 2 lies within the count
    // yet holds address 1.
    for (int argc : {0, 1, 3}) {
        std::int32_t a1 = 3;
        ts::idl_string s(ts::scratch("unused"));
        // Only the first argc slots are valid; the others would fault if used.
        void *argv[4] = {&s.desc, &a1, reinterpret_cast<void *>(1), reinterpret_cast<void *>(1)};
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(r.f(argc, argv), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string(r.name) + ": needs 4 arguments (file, LONG, LONG, FLOAT), got " +
                      std::to_string(argc) + ".\n");
        EXPECT_EQ(a1, 3);
    }
    ::testing::internal::CaptureStderr();
    // A null argv is reported as 0 arguments, although argc says 4.
    EXPECT_EQ(r.f(4, nullptr), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(r.name) + ": needs 4 arguments (file, LONG, LONG, FLOAT), got 0.\n");
}

INSTANTIATE_TEST_SUITE_P(All, EntryPoint, ::testing::ValuesIn(routines),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
