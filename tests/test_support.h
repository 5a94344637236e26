// What the tests share: scratch files, calls through the exported entry
// points with an argument vector laid out as CALL_EXTERNAL lays it out, and
// capture of standard error.
#ifndef IDL_SEISIO_TESTS_TEST_SUPPORT_H
#define IDL_SEISIO_TESTS_TEST_SUPPORT_H

#include "idl/idl_call.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace ts {

// A scratch file path unique to the running test and process, so that test
// programs of several builds can run at the same time.
inline std::string scratch(const std::string &name)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string tag = std::string(info->test_suite_name()) + "_" + info->name();
    for (char &c : tag)
        if (c == '/') c = '_';
#if defined(_WIN32)
    const long pid = static_cast<long>(_getpid());
#else
    const long pid = static_cast<long>(::getpid());
#endif
    return ::testing::TempDir() + "seisio_" + std::to_string(pid) + "_" + tag + "_" + name;
}

inline std::string write_file(const std::string &name, const std::vector<std::uint8_t> &b)
{
    const std::string path = scratch(name);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) { ADD_FAILURE() << "cannot write " << path; return path; }
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

// An IDL string descriptor for `path`, as the host builds it.
struct idl_string {
    explicit idl_string(const std::string &path) : text(path)
    {
        desc.slen = static_cast<std::int32_t>(text.size());
        desc.stype = 0;
        desc.s = text.empty() ? nullptr : &text[0];
    }
    std::string text;
    IDL_STRING desc;
};

using entry_point = int SEISIO_CALL (*)(int, void *[]);

struct header_call {
    int rc = -1;
    std::int32_t ntraces = -7, nsamples = -7;  // what the caller's variables held before
    float dt = -7.0f;
    std::string err;
};

// Calls a header query with variables that start at -7.
inline header_call header(entry_point f, const std::string &path)
{
    header_call r;
    idl_string s(path);
    void *argv[4] = {&s.desc, &r.ntraces, &r.nsamples, &r.dt};
    ::testing::internal::CaptureStderr();
    r.rc = f(4, argv);
    r.err = ::testing::internal::GetCapturedStderr();
    return r;
}

// A caller's float array with guard space on both sides; the guards must
// survive every call.
constexpr float fill = -12345.0f;
constexpr std::size_t guard = 64;

struct traces_call {
    int rc = -1;
    std::vector<float> data;  // the array as the call left it
    std::string err;
    bool guards_intact = true;
    std::int32_t arg1 = 0, arg2 = 0;  // arguments 1 and 2 after the call
};

// Calls a trace read with arguments 1 and 2 and an array of `size` floats
// filled with `fill`.
inline traces_call traces(entry_point f, const std::string &path, std::int32_t a1, std::int32_t a2,
                          std::size_t size)
{
    traces_call r;
    std::vector<float> buf(size + 2 * guard, fill);
    idl_string s(path);
    r.arg1 = a1;
    r.arg2 = a2;
    void *argv[4] = {&s.desc, &r.arg1, &r.arg2, buf.data() + guard};
    ::testing::internal::CaptureStderr();
    r.rc = f(4, argv);
    r.err = ::testing::internal::GetCapturedStderr();
    for (std::size_t k = 0; k < guard; ++k)
        if (buf[k] != fill || buf[guard + size + k] != fill) r.guards_intact = false;
    r.data.assign(buf.begin() + guard, buf.begin() + std::ptrdiff_t(guard + size));
    return r;
}

inline std::uint32_t bits(float x)
{
    std::uint32_t u;
    std::memcpy(&u, &x, 4);
    return u;
}

// The folder of real-world files beside the project, or "" when absent.
inline std::string realdata_dir()
{
#ifdef SEISIO_REALDATA_DIR
    const std::string dir = SEISIO_REALDATA_DIR;
    if (std::FILE *f = std::fopen((dir + "/README.md").c_str(), "rb")) {
        std::fclose(f);
        return dir;
    }
#endif
    return "";
}

// Why a test of the real files is skipped when realdata_dir() is empty.
inline std::string realdata_absent()
{
#ifdef SEISIO_REALDATA_DIR
    return std::string("real files not present: set SEISIO_REALDATA_DIR (cmake -DSEISIO_REALDATA_DIR=...; looked in ") +
           SEISIO_REALDATA_DIR + ")";
#else
    return "real files not present: set SEISIO_REALDATA_DIR";
#endif
}

std::string sha256_hex(const void *data, std::size_t n);

} // namespace ts

#endif
