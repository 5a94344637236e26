// Reads one SEG-2 or SU file through idl_seisio.dll the way IDL does
// (LoadLibrary on the DLL's path, GetProcAddress by the undecorated name, the
// calling convention CALL_EXTERNAL uses by default: __stdcall on 32-bit
// Windows) and writes what it read, for the package tests to compare with
// what the Linux library reads from the same file:
//
//   seisio_read_record PATH\TO\idl_seisio.dll seg2|su FILE OUTPUT
//
// OUTPUT holds the header query's LONG traces, LONG samples and FLOAT
// interval, then the traces x samples FLOATs of the trace read, little-endian:
// the bytes tests/package/package_read.pro writes from GDL.  The exit status
// is 0 when both calls returned 0 and OUTPUT was written, 1 otherwise.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

#if defined(_WIN64)
using external_routine = int (*)(int, void **);
#else
using external_routine = int(__stdcall *)(int, void **);
#endif

// IDL's string descriptor, as the library reads it.
struct idl_string {
    std::int32_t slen;
    std::uint16_t stype;
    char *s;
};

std::string windows_path(std::string p)
{
    std::replace(p.begin(), p.end(), '/', '\\');
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5 || (std::strcmp(argv[2], "seg2") != 0 && std::strcmp(argv[2], "su") != 0)) {
        std::fprintf(stderr, "usage: seisio_read_record PATH\\TO\\idl_seisio.dll seg2|su FILE OUTPUT\n");
        return 2;
    }
    const std::string dll_path = windows_path(argv[1]);
    const std::string format = argv[2];
    std::string file = windows_path(argv[3]);

    HMODULE dll = LoadLibraryExA(dll_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!dll) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", dll_path.c_str(), GetLastError());
        return 1;
    }
    const std::string header_name = "idl_read_" + format + "_header";
    const std::string traces_name = "idl_read_" + format + "_traces";
    auto header = reinterpret_cast<external_routine>(
        reinterpret_cast<void *>(GetProcAddress(dll, header_name.c_str())));
    auto traces = reinterpret_cast<external_routine>(
        reinterpret_cast<void *>(GetProcAddress(dll, traces_name.c_str())));
    if (!header || !traces) {
        std::fprintf(stderr, "%s does not export %s and %s\n", dll_path.c_str(), header_name.c_str(),
                     traces_name.c_str());
        return 1;
    }

    idl_string name{static_cast<std::int32_t>(file.size()), 0, &file[0]};
    std::int32_t ntraces = 0, nsamples = 0;
    float dt = 0.0f;
    void *header_args[4] = {&name, &ntraces, &nsamples, &dt};
    const int rc_header = header(4, header_args);
    std::printf("%s: result %d, %ld traces of %ld samples\n", header_name.c_str(), rc_header,
                static_cast<long>(ntraces), static_cast<long>(nsamples));
    if (rc_header != 0 || ntraces < 0 || nsamples < 0) return 1;

    std::vector<float> data(std::size_t(ntraces) * std::size_t(nsamples));
    void *trace_args[4] = {&name, &ntraces, &nsamples, data.data()};
    const int rc_traces = traces(4, trace_args);
    std::printf("%s: result %d\n", traces_name.c_str(), rc_traces);
    if (rc_traces != 0) return 1;

    // x86 and x64 Windows are little-endian: the values' own bytes.
    const std::string output = windows_path(argv[4]);
    std::FILE *out = std::fopen(output.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        return 1;
    }
    bool ok = std::fwrite(&ntraces, 4, 1, out) == 1 && std::fwrite(&nsamples, 4, 1, out) == 1 &&
              std::fwrite(&dt, 4, 1, out) == 1 &&
              std::fwrite(data.data(), sizeof(float), data.size(), out) == data.size();
    ok = std::fclose(out) == 0 && ok;
    return ok ? 0 : 1;
}
