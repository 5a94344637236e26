// The companion, idl_seisio_ext.dll, as the IDL routines use it on Windows:
// loaded from the folder of idl_seisio.dll, each routine found by its
// undecorated name and called as CALL_EXTERNAL calls (dll_host.h), on the
// routines' paths: the header query of idl_seisio, then the SU header
// values of every trace, a window of traces, and a write read back through
// idl_seisio, in both byte orders, with the refusals the routines report.
//
//   seisio_companion_dll_test PATH\TO\idl_seisio.dll [SCRATCH_FOLDER]
//
// Prints one line per failed check and a closing "N passed, N failed" line;
// the exit status is 0 only when nothing failed.
#include "dll_host.h"
#include "su_writer.h"

#include <algorithm>

namespace {

struct routines {
    FARPROC su_header = nullptr, su_traces = nullptr;                       // idl_seisio
    FARPROC version = nullptr, headers = nullptr, selected = nullptr, write = nullptr;  // companion
};

FARPROC find(HMODULE dll, const char *name)
{
    FARPROC f = GetProcAddress(dll, name);
    check(f != nullptr, std::string("GetProcAddress finds ") + name + " by its undecorated name");
    return f;
}

// The message buffer of a companion call.
struct message {
    std::int32_t size = 512;
    std::vector<std::uint8_t> buf = std::vector<std::uint8_t>(512, 0);
    std::string text() const { return std::string(reinterpret_cast<const char *>(buf.data())); }
};

struct su_counts {
    std::int32_t ntraces = 0, nsamples = 0;
};

su_counts query(const routines &r, std::string path, const std::string &what)
{
    su_counts c;
    float dt = 0.0f;
    IDL_STRING s = idl_string(path);
    void *argv[4] = {&s, &c.ntraces, &c.nsamples, &dt};
    const outcome o = call(r.su_header, 4, argv);
    check_eq(o.rc, 0, what + ": header query");
    check_balanced(o, what + ": header query");
    return c;
}

void interface_version(const routines &r)
{
    std::int32_t version = 0;
    message m;
    void *argv[3] = {&version, &m.size, m.buf.data()};
    const outcome o = call(r.version, 3, argv);
    check_eq(o.rc, 0, "interface: result");
    check_eq(version, 1, "interface: version");
    check_balanced(o, "interface");
}

void headers_and_a_window(const routines &r, suw::order order)
{
    const std::string what = "SU " + suw::name(order);
    const std::string path = scratch_dir + "window_" + suw::name(order) + ".su";
    check(write_file(path, suw::make_file(40, 25, 1000, order)), what + ": file written");
    su_counts c = query(r, path, what);
    check_eq(c.ntraces, 40, what + ": traces");

    // Every header, word by word in the host's order.
    std::int32_t count = -1, big = -1, none = 0;
    std::vector<std::uint8_t> columns(240 * 40, 0xEE);
    message m;
    IDL_STRING s = idl_string(const_cast<std::string &>(path));
    void *hargv[9] = {&s, &c.ntraces, &c.nsamples, &count, &none, columns.data(), &big, &m.size, m.buf.data()};
    outcome o = call(r.headers, 9, hargv);
    check_eq(o.rc, 0, what + ": headers " + quoted(m.text()));
    check_balanced(o, what + ": headers");
    check_eq(big, order == suw::order::big ? 1 : 0, what + ": byte order");
    bool tracl = true, ns = true;
    for (std::size_t k = 0; k < 40; ++k) {
        std::int32_t t;
        std::uint16_t n;
        std::memcpy(&t, columns.data() + 4 * k, 4);
        std::memcpy(&n, columns.data() + 114 * 40 + 2 * k, 2);
        tracl = tracl && t == std::int32_t(k + 1);
        ns = ns && n == 25;
    }
    check(tracl, what + ": tracl of every trace");
    check(ns, what + ": ns of every trace");

    // The last five traces, in reverse.
    std::vector<std::int32_t> chosen = {39, 38, 37, 36, 35};
    std::int32_t nchosen = 5;
    std::vector<float> data(25 * 5 + 4, -1.0f);
    void *sargv[8] = {&s, &c.ntraces, &c.nsamples, &nchosen, chosen.data(), data.data(), &m.size, m.buf.data()};
    o = call(r.selected, 8, sargv);
    check_eq(o.rc, 0, what + ": window " + quoted(m.text()));
    check_balanced(o, what + ": window");
    bool same = true;
    for (std::size_t k = 0; k < 5; ++k)
        for (int j = 0; j < 25; ++j)
            same = same && data[k * 25 + std::size_t(j)] == suw::sample_value(chosen[k], j);
    check(same, what + ": window samples");
    check(data[125] == -1.0f && data[128] == -1.0f, what + ": nothing stored past the window's array");
    DeleteFileA(path.c_str());
}

// Writes 6 traces of `ns` samples; the message and the result.
outcome write_su(const routines &r, std::string path, std::int32_t ntraces, std::int32_t ns, bool big,
                 std::string *msg)
{
    std::vector<float> data(std::size_t(ntraces) * std::size_t(ns));
    std::vector<std::uint8_t> h(240 * std::size_t(ntraces), 0);
    for (std::int32_t i = 0; i < ntraces; ++i) {
        for (std::int32_t j = 0; j < ns; ++j) data[std::size_t(i) * std::size_t(ns) + std::size_t(j)] = suw::sample_value(i, j);
        const std::int32_t tracl = i + 1;
        const std::uint16_t n16 = std::uint16_t(ns), dt = 1000;
        std::memcpy(&h[240 * std::size_t(i)], &tracl, 4);
        std::memcpy(&h[240 * std::size_t(i) + 114], &n16, 2);
        std::memcpy(&h[240 * std::size_t(i) + 116], &dt, 2);
    }
    IDL_STRING s = idl_string(path);
    std::int32_t n = ntraces, m_ns = ns, b = big;
    message m;
    void *argv[8] = {&s, &n, &m_ns, data.data(), h.data(), &b, &m.size, m.buf.data()};
    const outcome o = call(r.write, 8, argv);
    *msg = m.text();
    return o;
}

std::vector<std::uint8_t> slurp(const std::string &path)
{
    std::vector<std::uint8_t> b;
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) b.push_back(std::uint8_t(c));
        std::fclose(f);
    }
    return b;
}

void writes(const routines &r)
{
    for (bool big : {false, true}) {
        const std::string what = std::string("write ") + (big ? "big" : "little");
        const std::string path = scratch_dir + (big ? "written_be.su" : "written_le.su");
        std::string msg;
        outcome o = write_su(r, path, 6, 30, big, &msg);
        check_eq(o.rc, 0, what + ": result " + quoted(msg));
        check_balanced(o, what);
        check(slurp(path) == suw::make_file(6, 30, 1000, big ? suw::order::big : suw::order::little),
              what + ": the file as SU has it");
        // Replacing it (MoveFileEx over the old file).
        o = write_su(r, path, 6, 30, big, &msg);
        check_eq(o.rc, 0, what + ": replacing " + quoted(msg));
        DeleteFileA(path.c_str());
    }

    // 10 traces of 535 samples big-endian: readers would take the file as
    // little-endian; refused, the old file kept.
    const std::string wrong = scratch_dir + "wrong.su";
    write_file(wrong, {'o', 'l', 'd'});
    std::string msg;
    outcome o = write_su(r, wrong, 10, 535, true, &msg);
    check_eq(o.rc, 1, "wrong order: refused");
    check_eq(msg, "Cannot write " + wrong + ": SU readers would take the file as little-endian, so it is not "
                  "written big-endian; nothing written.\n",
             "wrong order: message " + quoted(msg));
    check(slurp(wrong) == std::vector<std::uint8_t>{'o', 'l', 'd'}, "wrong order: the old file kept");

    // A read-only file.
    SetFileAttributesA(wrong.c_str(), FILE_ATTRIBUTE_READONLY);
    o = write_su(r, wrong, 2, 30, false, &msg);
    check_eq(o.rc, 1, "read-only: refused");
    check_eq(msg, wrong + " is read-only; nothing written.\n", "read-only: message " + quoted(msg));
    SetFileAttributesA(wrong.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(wrong.c_str());

    // A folder that does not exist: the system's reason.
    const std::string missing = scratch_dir + "no_such_folder\\x.su";
    o = write_su(r, missing, 2, 30, false, &msg);
    check_eq(o.rc, 1, "missing folder: refused");
    check_eq(msg, "Cannot write " + missing + ": No such file or directory; nothing written.\n",
             "missing folder: message " + quoted(msg));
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
        scratch_dir = std::string(tmp, n) + "seisio_companion_test_" + std::to_string(GetCurrentProcessId());
    }
    std::replace(scratch_dir.begin(), scratch_dir.end(), '/', '\\');
    if (!scratch_dir.empty() && scratch_dir.back() == '\\') scratch_dir.pop_back();
    CreateDirectoryA(scratch_dir.c_str(), nullptr);
    scratch_dir += '\\';

    // The companion from the folder of idl_seisio.dll, as the routines find it.
    const std::size_t slash = dll_path.rfind('\\');
    const std::string ext_path = (slash == std::string::npos ? "" : dll_path.substr(0, slash + 1)) + "idl_seisio_ext.dll";
    HMODULE dll = LoadLibraryExA(dll_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    HMODULE ext = LoadLibraryExA(ext_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!dll || !ext) {
        std::printf("FAILED: LoadLibrary %s and %s (error %lu)\n", dll_path.c_str(), ext_path.c_str(), GetLastError());
        std::printf("%d passed, %d failed\n", passed, failed + 1);
        return 1;
    }
    routines r;
    r.su_header = find(dll, "idl_read_su_header");
    r.su_traces = find(dll, "idl_read_su_traces");
    r.version = find(ext, "idl_seisio_ext_interface");
    r.headers = find(ext, "idl_su_trace_headers");
    r.selected = find(ext, "idl_su_read_selected");
    r.write = find(ext, "idl_su_write");
    if (r.su_header && r.su_traces && r.version && r.headers && r.selected && r.write) {
        interface_version(r);
        headers_and_a_window(r, suw::order::little);
        headers_and_a_window(r, suw::order::big);
        writes(r);
    }
    FreeLibrary(ext);
    FreeLibrary(dll);
    RemoveDirectoryA(scratch_dir.c_str());
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
