// idl_seisio.dll as IDL on Windows sees it: the DLL is loaded with
// LoadLibrary, each routine is found with GetProcAddress by its undecorated
// name and called the way CALL_EXTERNAL calls by default, that is
//   int __stdcall f(int argc, void *argv[])   on 32-bit Windows,
//   int f(int argc, void *argv[])             on 64-bit Windows,
// on SEG-2 and SU files written by the tests' writers.  On 32-bit Windows
// every call goes through a thunk that compares the stack pointer before and
// after: a stdcall routine pops its 8 bytes of arguments, a cdecl one leaves
// them, and IDL's stack would drift by 8 bytes a call.
//
//   seisio_dll_test PATH\TO\idl_seisio.dll [SCRATCH_FOLDER]
//
// Prints one line per failed check and a closing "N passed, N failed" line;
// the exit status is 0 only when nothing failed.
#include "dll_host.h"
#include "idl/idl_call.h"
#include "seg2_writer.h"
#include "su_writer.h"

#include <windows.h>
#include <winioctl.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct routines {
    FARPROC seg2_header = nullptr, seg2_traces = nullptr, su_header = nullptr, su_traces = nullptr;
};

struct header_result {
    outcome o;
    std::int32_t ntraces = -7, nsamples = -7;
    float dt = -7.0f;
};

header_result header(FARPROC f, std::string path)
{
    header_result r;
    IDL_STRING s = idl_string(path);
    void *argv[4] = {&s, &r.ntraces, &r.nsamples, &r.dt};
    r.o = call(f, 4, argv);
    return r;
}

// A trace read into an array with guard floats on both sides.
struct traces_result {
    outcome o;
    std::vector<float> data;
    bool guards_intact = true;
};

traces_result traces(FARPROC f, std::string path, std::int32_t a1, std::int32_t a2, std::size_t size)
{
    constexpr float fill = -12345.0f;
    constexpr std::size_t guard = 16;
    traces_result r;
    std::vector<float> buf(size + 2 * guard, fill);
    IDL_STRING s = idl_string(path);
    void *argv[4] = {&s, &a1, &a2, buf.data() + guard};
    r.o = call(f, 4, argv);
    for (std::size_t k = 0; k < guard; ++k)
        if (buf[k] != fill || buf[guard + size + k] != fill) r.guards_intact = false;
    r.data.assign(buf.begin() + std::ptrdiff_t(guard), buf.begin() + std::ptrdiff_t(guard + size));
    return r;
}

// ---------------------------------------------------------------- cases

#if !defined(_WIN64)
void thunk_tells_conventions_apart()
{
    int delta = 99;
    int rc = seisio_call_measured(reinterpret_cast<void *>(&probe_stdcall), 2, nullptr, &delta);
    check_eq(rc, 42, "thunk: stdcall probe result");
    check_eq(delta, 0, "thunk: a stdcall routine leaves the stack pointer where it was");
    delta = 99;
    rc = seisio_call_measured(reinterpret_cast<void *>(&probe_cdecl), 2, nullptr, &delta);
    check_eq(rc, 22, "thunk: cdecl probe result");
    check_eq(delta, -8, "thunk: a cdecl routine leaves its 8 bytes of arguments");
}
#endif

const char *const export_names[] = {"idl_read_seg2_header", "idl_read_seg2_traces", "idl_read_su_header",
                                    "idl_read_su_traces"};

// The loaded module's export directory holds the four names and no other
// entry, not even one reachable by ordinal only.
void export_directory_holds_the_four(HMODULE dll)
{
    const auto *base = reinterpret_cast<const unsigned char *>(dll);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &d = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (d.VirtualAddress == 0) {
        check(false, "the DLL has an export directory");
        return;
    }
    const auto *exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + d.VirtualAddress);
    check_eq(exp->NumberOfFunctions, DWORD(4), "export directory: 4 entries, got " +
                                                   std::to_string(exp->NumberOfFunctions));
    check_eq(exp->NumberOfNames, DWORD(4), "export directory: 4 names, got " + std::to_string(exp->NumberOfNames));
    const auto *names = reinterpret_cast<const DWORD *>(base + exp->AddressOfNames);
    std::vector<std::string> got;
    for (DWORD k = 0; k < exp->NumberOfNames; ++k) got.emplace_back(reinterpret_cast<const char *>(base + names[k]));
    std::sort(got.begin(), got.end());
    std::vector<std::string> want(std::begin(export_names), std::end(export_names));
    std::string listed;
    for (const auto &n : got) listed += " " + n;
    check(got == want, "export directory names are the four routines, got:" + listed);
}

routines look_up(HMODULE dll)
{
    routines r;
    FARPROC *slots[] = {&r.seg2_header, &r.seg2_traces, &r.su_header, &r.su_traces};
    for (int k = 0; k < 4; ++k) {
        *slots[k] = GetProcAddress(dll, export_names[k]);
        check(*slots[k] != nullptr, std::string("GetProcAddress finds ") + export_names[k]);
        // The decorations a 32-bit stdcall routine gets when it is exported
        // the usual way: IDL would not find those, and neither may exist.
        const std::string name = export_names[k];
        for (const std::string &decorated : {"_" + name + "@8", name + "@8", "_" + name})
            check(GetProcAddress(dll, decorated.c_str()) == nullptr, "no export named " + decorated);
    }
    return r;
}

void calls_with_a_missing_file_or_too_few_arguments(const routines &r)
{
    const struct {
        const char *name;
        FARPROC f;
    } all[] = {{"idl_read_seg2_header", r.seg2_header},
               {"idl_read_seg2_traces", r.seg2_traces},
               {"idl_read_su_header", r.su_header},
               {"idl_read_su_traces", r.su_traces}};
    for (const auto &c : all) {
        const std::string tag = c.name;
        std::string path = scratch_dir + "no_such_file.dat";
        IDL_STRING s = idl_string(path);
        std::int32_t a1 = 3, a2 = 5;
        float a3[4] = {9.0f, 9.0f, 9.0f, 9.0f};
        void *argv[4] = {&s, &a1, &a2, a3};
        outcome o = call(c.f, 4, argv);
        check_eq(o.rc, 1, tag + " on a missing file: result 1");
        check_eq(o.err, "Unable to open file " + path + ".\n", tag + " on a missing file: stderr " + quoted(o.err));
        check_balanced(o, tag + " on a missing file");
        check(a3[0] == 9.0f && a3[3] == 9.0f, tag + " on a missing file: array untouched");

        o = call(c.f, 3, argv);
        check_eq(o.rc, 1, tag + " with 3 arguments: result 1");
        check_eq(o.err, tag + ": needs 4 arguments (file, LONG, LONG, FLOAT), got 3.\n",
                 tag + " with 3 arguments: stderr " + quoted(o.err));
        check_balanced(o, tag + " with 3 arguments");
    }
}

void seg2_file_round_trip(const routines &r)
{
    // One trace in each sample format, the last one descaled by
    // DESCALING_FACTOR / STACK = 2 / 4.
    seg2w::file f;
    f.strings = {"ACQUISITION_DATE 01/02/2003"};
    const std::vector<double> ints = {0, 1, -1, 300, -300, 32767, -32768, 12};
    const std::vector<double> fracs = {0.5, -0.25, 1.5, 1e-3, -8, 1e6, 0, 3};
    f.traces.push_back(seg2w::make_trace(1, ints));
    f.traces.push_back(seg2w::make_trace(2, {100000, -100000, 7, 0, 1, 2, 3, -4}));
    f.traces.push_back(seg2w::make_trace(3, {1, 2, 4, 8, -16, -1073741824, 32767, -3}));
    f.traces.push_back(seg2w::make_trace(4, fracs));
    f.traces.push_back(seg2w::make_trace(5, fracs, "0.00025", {"DESCALING_FACTOR 2", "STACK 4"}));
    const std::string path = scratch_dir + "five_formats.sg2";
    if (!write_file(path, seg2w::build(f).data)) {
        check(false, "writing " + path);
        return;
    }
    const header_result h = header(r.seg2_header, path);
    check_eq(h.o.rc, 0, "SEG-2 header: result 0, stderr " + quoted(h.o.err));
    check_eq(h.o.err, std::string(), "SEG-2 header: nothing on stderr");
    check_balanced(h.o, "SEG-2 header");
    check_eq(h.ntraces, 5, "SEG-2 header: 5 traces, got " + std::to_string(h.ntraces));
    check_eq(h.nsamples, 8, "SEG-2 header: 8 samples, got " + std::to_string(h.nsamples));
    check_eq(h.dt, 0.00025f, "SEG-2 header: interval 0.00025");

    const traces_result t = traces(r.seg2_traces, path, h.ntraces, h.nsamples, 5 * 8);
    check_eq(t.o.rc, 0, "SEG-2 traces: result 0, stderr " + quoted(t.o.err));
    check_eq(t.o.err, std::string(), "SEG-2 traces: nothing on stderr");
    check_balanced(t.o, "SEG-2 traces");
    check(t.guards_intact, "SEG-2 traces: nothing written outside the array");
    const std::vector<float> want = {
        0, 1, -1, 300, -300, 32767, -32768, 12,                       // int16
        100000, -100000, 7, 0, 1, 2, 3, -4,                           // int32
        1, 2, 4, 8, -16, -1073741824.0f, 32767, -3,                   // 20-bit
        0.5f, -0.25f, 1.5f, 1e-3f, -8, 1e6f, 0, 3,                    // float32
        0.25f, -0.125f, 0.75f, float(1e-3 * 0.5), -4, 5e5f, 0, 1.5f,  // float64, halved
    };
    for (std::size_t k = 0; k < want.size() && k < t.data.size(); ++k)
        check_eq(t.data[k], want[k], "SEG-2 traces: sample " + std::to_string(k % 8) + " of trace " +
                                         std::to_string(k / 8 + 1) + " is " + std::to_string(t.data[k]));

    // The array bound: with one trace fewer than the file holds, the read
    // stores what fits and fails on the trace that does not.
    const traces_result small = traces(r.seg2_traces, path, 4, 8, 4 * 8);
    check_eq(small.o.rc, 1, "SEG-2 traces into a smaller array: result 1");
    check(small.guards_intact, "SEG-2 traces into a smaller array: nothing written outside it");
    check_balanced(small.o, "SEG-2 traces into a smaller array");
    check(small.o.err.find("Trace   5 does not fit the array") == 0,
          "SEG-2 traces into a smaller array: stderr " + quoted(small.o.err));
}

void su_file_round_trip(const routines &r)
{
    const int ntr = 6;
    const std::uint16_t ns = 101;
    const std::string path = scratch_dir + "six_traces.su";
    if (!write_file(path, suw::make_file(ntr, ns, 250))) {
        check(false, "writing " + path);
        return;
    }
    const header_result h = header(r.su_header, path);
    check_eq(h.o.rc, 0, "SU header: result 0, stderr " + quoted(h.o.err));
    check_eq(h.o.err, std::string(), "SU header: nothing on stderr");
    check_balanced(h.o, "SU header");
    check_eq(h.ntraces, ntr, "SU header: 6 traces, got " + std::to_string(h.ntraces));
    check_eq(h.nsamples, ns, "SU header: 101 samples, got " + std::to_string(h.nsamples));
    check_eq(h.dt, float(250 * 1e-6), "SU header: interval 250 us in seconds");

    const traces_result t = traces(r.su_traces, path, h.ntraces, h.nsamples, std::size_t(ntr) * ns);
    check_eq(t.o.rc, 0, "SU traces: result 0, stderr " + quoted(t.o.err));
    check_balanced(t.o, "SU traces");
    check(t.guards_intact, "SU traces: nothing written outside the array");
    int wrong = 0;
    for (int i = 0; i < ntr; ++i)
        for (int j = 0; j < ns; ++j)
            if (t.data[std::size_t(i) * ns + std::size_t(j)] != suw::sample_value(i, j)) ++wrong;
    check_eq(wrong, 0, "SU traces: every sample as written (" + std::to_string(wrong) + " differ)");

    // One trace more than the file holds: the read fails naming it from 0.
    const traces_result more = traces(r.su_traces, path, ntr + 1, ns, std::size_t(ntr + 1) * ns);
    check_eq(more.o.rc, 1, "SU traces past the end: result 1");
    check_eq(more.o.err, "Function read_su_traces.\nError: could not read trace 6.\n",
             "SU traces past the end: stderr " + quoted(more.o.err));
    check_balanced(more.o, "SU traces past the end");
}

#if !defined(_WIN64)
// The vector code behind the trace reads (the 20-bit unpacking, the
// conversion loops, the byte swap of big-endian SU samples) entered with the
// stack at each 4-byte offset from a 16-byte boundary: every read gives
// what an aligned call gives, and none faults.
void calls_on_a_stack_aligned_to_4_bytes(const routines &r)
{
    // A read turns to vector code once it has met some 65,536 samples (the
    // 20-bit ones and the swapped ones count four times): the traces come in
    // every format twice, 16,384 samples each, and the SU file has 40 traces
    // of 4000.
    constexpr std::int32_t ns = 16384, su_traces = 40, su_ns = 4000;
    seg2w::file f;
    std::vector<double> ints, fracs;
    for (int j = 0; j < ns; ++j) {
        ints.push_back(double((j * 37) % 2001 - 1000) * (j % 3 == 0 ? 16 : 1));
        fracs.push_back(double(j) * 0.37 - 40.0);
    }
    for (int round = 0; round < 2; ++round)
        for (int code = 1; code <= 5; ++code)
            f.traces.push_back(seg2w::make_trace(code, code == 4 || code == 5 ? fracs : ints, "0.00025",
                                                 {"DESCALING_FACTOR 0.0125", "STACK 4"}));
    const std::string seg2_path = scratch_dir + "aligned_to_4.sg2";
    const std::string su_path = scratch_dir + "aligned_to_4_be.su";
    if (!write_file(seg2_path, seg2w::build(f).data) ||
        !write_file(su_path, suw::in_order(suw::make_file(su_traces, su_ns, 250), suw::order::big))) {
        check(false, "writing the files for the calls on a stack aligned to 4 bytes");
        return;
    }
    const struct {
        FARPROC routine;
        std::string path;
        std::int32_t a1, a2;
    } reads[] = {{r.seg2_traces, seg2_path, 10, ns}, {r.su_traces, su_path, su_traces, su_ns}};
    for (const auto &rd : reads) {
        const traces_result aligned = traces(rd.routine, rd.path, rd.a1, rd.a2, std::size_t(rd.a1 * rd.a2));
        check_eq(aligned.o.rc, 0, rd.path + ", aligned call: result 0, stderr " + quoted(aligned.o.err));
        for (int offset = 0; offset < 16; offset += 4) {
            std::vector<float> data(std::size_t(rd.a1 * rd.a2), -1.0f);
            std::string path = rd.path;
            IDL_STRING s = idl_string(path);
            std::int32_t a1 = rd.a1, a2 = rd.a2;
            void *argv[4] = {&s, &a1, &a2, data.data()};
            const int rc = seisio_call_offset(reinterpret_cast<void *>(rd.routine), 4, argv, offset);
            const std::string what = rd.path + " with the stack " + std::to_string(offset) +
                                     " bytes below a 16-byte boundary";
            check_eq(rc, 0, what + ": result 0");
            check(data == aligned.data, what + ": the samples of an aligned call");
        }
    }
    std::vector<float> want;
    for (int i = 0; i < su_traces; ++i)
        for (int j = 0; j < su_ns; ++j) want.push_back(suw::sample_value(i, j));
    const traces_result be = traces(r.su_traces, su_path, su_traces, su_ns, want.size());
    check(be.data == want, "big-endian SU file: every sample as written");
    DeleteFileA(seg2_path.c_str());
    DeleteFileA(su_path.c_str());
}
#endif

// A path as IDL passes it: in the system's ANSI code page, not UTF-8 or
// UTF-16.  The file is created under its UTF-16 name, then read by the
// ANSI name that the code page gives it.
void path_in_the_ansi_code_page(const routines &r)
{
    std::wstring wdir(scratch_dir.begin(), scratch_dir.end());
    const std::wstring wname = wdir + L"sch\u00e4del_\u00e9t\u00e9.su";
    BOOL lossy = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wname.c_str(), -1, nullptr, 0, nullptr, &lossy);
    std::string name(std::size_t(n > 0 ? n : 1), '\0');
    lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wname.c_str(), -1, &name[0], n, nullptr, &lossy);
    if (n <= 0 || lossy) {
        skip("the ANSI code page " + std::to_string(GetACP()) + " has no a-umlaut or e-acute");
        return;
    }
    name.resize(std::size_t(n - 1));
    const auto b = suw::make_file(3, 10, 500);
    std::FILE *f = _wfopen(wname.c_str(), L"wb");
    if (!f) {
        check(false, "writing the file with a non-ASCII name");
        return;
    }
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    const header_result h = header(r.su_header, name);
    check_eq(h.o.rc, 0, "non-ASCII path in code page " + std::to_string(GetACP()) + ": result 0, stderr " +
                            quoted(h.o.err));
    check_eq(h.ntraces, 3, "non-ASCII path: 3 traces");
    _wremove(wname.c_str());
}

// An SU file past 4 GiB, sparse: every trace header written, the samples a
// hole.  On Windows `long` is 32 bits even on 64-bit systems, so a reader
// that positions with fseek or ftell stops, or reads the wrong header, at
// 2 GiB; one that keeps 32-bit offsets wraps at 4 GiB.  The header scan
// must count every trace and see a changed header wherever it lies.
void su_scan_past_four_gib(const routines &r)
{
    const std::uint16_t ns = 65000;
    const std::int64_t trace_bytes = 240 + 4 * std::int64_t(ns);
    const std::int64_t ntraces = ((std::int64_t(9) << 29) + trace_bytes - 1) / trace_bytes;  // 4.5 GiB
    const std::int64_t size = ntraces * trace_bytes;
    const std::int64_t past_2g = ((std::int64_t(1) << 31) + trace_bytes - 1) / trace_bytes;  // first header past 2 GiB
    const std::string path = scratch_dir + "past_four_gib.su";

    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        check(false, "creating " + path);
        return;
    }
    DWORD ret = 0;
    const bool sparse = DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ret, nullptr) != 0;
    ULARGE_INTEGER free_bytes{};
    GetDiskFreeSpaceExA(scratch_dir.c_str(), &free_bytes, nullptr, nullptr);
    if (!sparse && free_bytes.QuadPart < std::uint64_t(size) + (std::uint64_t(1) << 30)) {
        CloseHandle(h);
        DeleteFileA(path.c_str());
        skip("a 4.5 GiB file: the folder is not sparse and has " +
             std::to_string(free_bytes.QuadPart >> 20) + " MiB free");
        return;
    }
    auto put_header = [&](std::int64_t i, std::uint16_t dt) {
        std::uint8_t head[240] = {};
        const std::uint32_t number = std::uint32_t(i + 1);
        std::memcpy(head, &number, 4);
        head[114] = std::uint8_t(ns);
        head[115] = std::uint8_t(ns >> 8);
        head[116] = std::uint8_t(dt);
        head[117] = std::uint8_t(dt >> 8);
        OVERLAPPED at{};
        const std::uint64_t off = std::uint64_t(i * trace_bytes);
        at.Offset = DWORD(off);
        at.OffsetHigh = DWORD(off >> 32);
        DWORD done = 0;
        return WriteFile(h, head, 240, &done, &at) && done == 240;
    };
    bool ok = true;
    for (std::int64_t i = 0; i < ntraces && ok; ++i) ok = put_header(i, 250);
    LARGE_INTEGER end;
    end.QuadPart = size;
    ok = ok && SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    if (!ok) {
        const DWORD e = GetLastError();
        CloseHandle(h);
        DeleteFileA(path.c_str());
        skip("cannot write a 4.5 GiB file here (error " + std::to_string(e) + ")");
        return;
    }
    FlushFileBuffers(h);
    const std::string tag = "SU scan of " + std::to_string(ntraces) + " traces over 4.5 GiB";
    header_result s = header(r.su_header, path);
    check_eq(s.o.rc, 0, tag + ": result 0, stderr " + quoted(s.o.err));
    check_balanced(s.o, tag);
    check_eq(s.ntraces, std::int32_t(ntraces), tag + ": every trace counted, got " + std::to_string(s.ntraces));
    check_eq(s.nsamples, std::int32_t(ns), tag + ": samples");

    // A changed interval in the first header past 2 GiB, then in the last
    // header, past 4 GiB: the scan must read each where it really lies.
    for (std::int64_t i : {past_2g, ntraces - 1}) {
        ok = put_header(i, 500);
        FlushFileBuffers(h);
        s = header(r.su_header, path);
        const std::string what = "SU scan with trace " + std::to_string(i + 1) + " (at byte " +
                                 std::to_string(i * trace_bytes) + ") changed";
        check(ok, what + ": header written");
        check_eq(s.o.rc, 1, what + ": result 1");
        check_eq(s.o.err,
                 "Function read_segy_header_su.\nSampling rate changed on trace " + std::to_string(i + 1) + ".\n",
                 what + ": stderr " + quoted(s.o.err));
        check_eq(s.ntraces, std::int32_t(i + 1), what + ": stopped there");
        check_balanced(s.o, what);
        put_header(i, 250);
    }
    CloseHandle(h);
    DeleteFileA(path.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH\\TO\\idl_seisio.dll [SCRATCH_FOLDER]\n", argv[0]);
        return 2;
    }
    std::string dll_path = argv[1];
    std::replace(dll_path.begin(), dll_path.end(), '/', '\\');
    if (argc > 2) {
        scratch_dir = argv[2];
    } else {
        char tmp[MAX_PATH + 1];
        const DWORD n = GetTempPathA(sizeof tmp, tmp);
        scratch_dir = std::string(tmp, n) + "seisio_dll_test_" + std::to_string(GetCurrentProcessId());
    }
    std::replace(scratch_dir.begin(), scratch_dir.end(), '/', '\\');
    if (!scratch_dir.empty() && scratch_dir.back() == '\\') scratch_dir.pop_back();
    CreateDirectoryA(scratch_dir.c_str(), nullptr);
    scratch_dir += '\\';

#if defined(_WIN64)
    std::printf("64-bit: calling as int f(int, void **)\n");
#else
    std::printf("32-bit: calling as int __stdcall f(int, void **), stack pointer checked\n");
    thunk_tells_conventions_apart();
#endif
    std::printf("ANSI code page %u, scratch folder %s\n", GetACP(), scratch_dir.c_str());
    HMODULE dll = LoadLibraryExA(dll_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!dll) {
        std::printf("FAILED: LoadLibrary %s (error %lu)\n", dll_path.c_str(), GetLastError());
        std::printf("%d passed, %d failed\n", passed, failed + 1);
        return 1;
    }
    export_directory_holds_the_four(dll);
    const routines r = look_up(dll);
    if (r.seg2_header && r.seg2_traces && r.su_header && r.su_traces) {
        calls_with_a_missing_file_or_too_few_arguments(r);
        seg2_file_round_trip(r);
        su_file_round_trip(r);
        path_in_the_ansi_code_page(r);
#if !defined(_WIN64)
        calls_on_a_stack_aligned_to_4_bytes(r);
#endif
        su_scan_past_four_gib(r);
    }
    FreeLibrary(dll);
    for (const char *name : {"five_formats.sg2", "six_traces.su"}) DeleteFileA((scratch_dir + name).c_str());
    RemoveDirectoryA(scratch_dir.c_str());
    if (skipped) std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    else std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
