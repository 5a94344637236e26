// Writes the files that bench/gdl_routines_bench.pro times the reading
// routines on:
//   <dir>/records/<n>.dat  <records> SEG-2 shot records as a field recorder
//                          writes them: 24 channels of 1500 float samples,
//                          each trace with its strings
//   <dir>/window.su        SU, <traces> traces of <ns> samples, written
//                          trace by trace (1 GiB for the defaults)
//   <dir>/window_part.su   the last <window> of those traces alone
// Usage: make_gdl_read_files <dir> [records [traces [ns [window]]]]
//        (defaults 2000, 32768, 8132, 1000: 240 + 4 * 8132 = 32768 bytes
//        a trace)
#include "bench_files.h"
#include "su_writer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool write(const std::string &path, const std::vector<std::uint8_t> &b)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "make_gdl_read_files: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

// Traces [first, last) of the SU file, written one at a time.
bool write_su(const std::string &path, int first, int last, int ns)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "make_gdl_read_files: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = true;
    std::vector<float> s(static_cast<std::size_t>(ns));
    for (int i = first; i < last && ok; ++i) {
        for (int j = 0; j < ns; ++j) s[std::size_t(j)] = suw::sample_value(i, j);
        std::vector<std::uint8_t> b;
        suw::append_trace(b, std::uint16_t(ns), 250, s, i + 1);
        ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    }
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 6) {
        std::fprintf(stderr, "usage: make_gdl_read_files <dir> [records [traces [ns [window]]]]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int records = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int traces = argc > 3 ? std::atoi(argv[3]) : 32768;
    const int ns = argc > 4 ? std::atoi(argv[4]) : 8132;
    const int window = argc > 5 ? std::atoi(argv[5]) : 1000;
    if (records < 1 || traces < 1 || ns < 1 || ns > 65535 || window < 1 || window > traces) {
        std::fprintf(stderr, "make_gdl_read_files: records, traces, window >= 1, window <= traces, ns 1 to 65535\n");
        return 2;
    }
    const std::string rec_dir = dir + "/records";
    std::error_code ec;
    std::filesystem::create_directories(rec_dir, ec);
    if (ec) {
        std::fprintf(stderr, "make_gdl_read_files: cannot make %s\n", rec_dir.c_str());
        return 1;
    }
    for (int k = 0; k < records; ++k)
        if (!write(rec_dir + "/" + std::to_string(1000 + k) + ".dat", bench::shot_record(1000 + k)))
            return 1;
    if (!write_su(dir + "/window.su", 0, traces, ns) || !write_su(dir + "/window_part.su", traces - window, traces, ns))
        return 1;
    std::printf("%s/records %d\n%s/window.su %d %d\n%s/window_part.su %d\n", dir.c_str(), records, dir.c_str(), traces,
                ns, dir.c_str(), window);
    return 0;
}
