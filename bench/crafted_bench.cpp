// What crafted SEG-2 files cost: files of 128 KiB to 8 MiB whose 16,383
// trace pointers take a few trace descriptor blocks in turn, each block's
// 64 KiB of strings all empty entries ("shared"), and files whose blocks lie
// inside each other's strings ("overlapping").  For each file:
//   query   the header query through its entry point;
//   read    the trace read (one sample a trace) into an array of its counts;
//   info    `seisio info FILE`, a process as users run it;
// and `seisio check` of a folder of small shot records with and without the
// largest crafted file.  The summary gives each time per MB of file, which
// must stay flat from the smallest file to the largest, against the limits:
// query and read within 50 ms per MB (at least 50 ms), info and check's
// extra within 0.5 s + 0.1 s per MB.
//
// Own flags (the benchmark library's flags work too):
//   --crafted_max_mb=N   the largest file, MiB (default 8)
//   --crafted_dir=DIR    where the files go (default: a new temporary folder,
//                        removed at the end)
#include "seg2_crafted.h"

#include "idl/idl_call.h"
#include "run_program.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

struct crafted_file {
    std::string family, path;
    double mb = 0;
};

struct idl_path {
    explicit idl_path(const std::string &p) : text(p)
    {
        desc.slen = std::int32_t(text.size());
        desc.stype = 0;
        desc.s = &text[0];
    }
    std::string text;
    IDL_STRING desc;
};

int query(const std::string &path, std::int32_t &ntr, std::int32_t &ns)
{
    float dt = 0;
    idl_path p(path);
    void *argv[4] = {&p.desc, &ntr, &ns, &dt};
    return idl_read_seg2_header(4, argv);
}

int read_traces(const std::string &path, std::int32_t ntr, std::int32_t ns, std::vector<float> &data)
{
    idl_path p(path);
    void *argv[4] = {&p.desc, &ntr, &ns, data.data()};
    return idl_read_seg2_traces(4, argv);
}

#ifdef SEISIO_PROGRAM
int run_seisio(const std::vector<std::string> &args)
{
    return bench::run_program(SEISIO_PROGRAM, args, "/dev/null", "/dev/null");
}
#endif

// The median seconds of each measurement, by name.
std::map<std::string, double> medians;

template <class F> void timed(benchmark::State &state, const std::string &name, F &&once)
{
    std::vector<double> t;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        if (!once()) {
            state.SkipWithError("the call failed");
            return;
        }
        const double s = std::chrono::duration<double>(clock_type::now() - t0).count();
        state.SetIterationTime(s);
        t.push_back(s);
    }
    std::sort(t.begin(), t.end());
    medians[name] = t.empty() ? 0 : t[t.size() / 2];
}

bool write(const std::string &path, const seg2w::bytes &b)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

std::string key(const crafted_file &f, const char *what) { return f.family + "/" + fs::path(f.path).filename().string() + "/" + what; }

void print_summary(const std::vector<crafted_file> &files, double check_extra, double check_mb)
{
    std::printf("\ncrafted SEG-2 files: time per MB of file (limits: query and read 50 ms per MB, at least 50 ms;"
                " info 0.5 s + 0.1 s per MB)\n");
    std::printf("%-12s %9s %10s %10s %10s %10s %10s %10s  %s\n", "family", "MB", "query ms", "ms/MB", "read ms",
                "ms/MB", "info ms", "ms/MB", "limits");
    std::map<std::string, std::pair<double, double>> spread;  // family: least and most query ms/MB
    for (const crafted_file &f : files) {
        const double q = 1e3 * medians[key(f, "query")], r = 1e3 * medians[key(f, "read")];
        const double i = 1e3 * medians[key(f, "info")];
        const double bar = std::max(50.0, 50.0 * f.mb), info_bar = 500 + 100 * f.mb;
        const bool met = q <= bar && r <= bar && (i == 0 || i <= info_bar);
        std::printf("%-12s %9.3f %10.2f %10.2f %10.2f %10.2f %10.1f %10.1f  %s\n", f.family.c_str(), f.mb, q, q / f.mb, r,
                    r / f.mb, i, i / f.mb, met ? "met" : "NOT MET");
        auto &s = spread[f.family];
        s.first = s.first == 0 ? q / f.mb : std::min(s.first, q / f.mb);
        s.second = std::max(s.second, q / f.mb);
    }
    for (const auto &[family, s] : spread)
        if (s.first > 0)
            std::printf("%s: query time per MB %.2f to %.2f ms/MB, the largest %.2f times the smallest\n",
                        family.c_str(), s.first, s.second, s.second / s.first);
    if (check_mb > 0)
        std::printf("check of a folder: %.1f ms more with the %.1f MB crafted file (limit %.0f ms): %s\n",
                    1e3 * check_extra, check_mb, 500 + 100 * check_mb,
                    1e3 * check_extra <= 500 + 100 * check_mb ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char **argv)
{
    double max_mb = 8;
    std::string dir;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--crafted_max_mb=", 0) == 0)
            max_mb = std::atof(a.c_str() + 17);
        else if (a.rfind("--crafted_dir=", 0) == 0)
            dir = a.substr(14);
        else
            rest.push_back(argv[i]);
    }
    int rest_argc = int(rest.size());
    benchmark::Initialize(&rest_argc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_argc, rest.data()))
        return 2;
    const bool own_dir = dir.empty();
    if (own_dir) {
        std::string templ = (fs::temp_directory_path() / "seisio_crafted.XXXXXX").string();
        if (!::mkdtemp(&templ[0]))
            return 1;
        dir = templ;
    }
    fs::create_directories(dir + "/shots");

    std::vector<crafted_file> files;
    auto add = [&](const std::string &family, const std::string &name, const seg2c::made &m) {
        const std::string path = dir + "/" + name + ".sg2";
        if (!write(path, m.data))
            return false;
        files.push_back({family, path, double(m.data.size()) / 1e6});
        return true;
    };
    for (double mb : {0.128, 0.5, 1.0, 2.0, 4.0, 8.0}) {
        if (mb > max_mb)
            continue;
        seg2c::shape s = seg2c::shared_of_size(std::size_t(mb * 1024 * 1024));
        s.nsamples = 1;
        if (!add("shared", "shared_" + std::to_string(s.blocks), seg2c::shared_blocks(s)))
            return 1;
    }
    for (int blocks : {2000, 8000, 16383}) {
        seg2c::overlap_shape s;
        s.blocks = blocks;
        s.nsamples = 1;
        const seg2c::made m = seg2c::overlapping_blocks(s);
        if (double(m.data.size()) / 1e6 > max_mb * 1.05)
            continue;
        if (!add("overlapping", "overlapping_" + std::to_string(blocks), m))
            return 1;
    }
    // The folder of shot records: 20 small well-formed files.
    for (int k = 0; k < 20; ++k) {
        seg2w::file f;
        for (int t = 0; t < 24; ++t)
            f.traces.push_back(seg2w::make_trace(4, std::vector<double>(500, t + k)));
        if (!write(dir + "/shots/shot" + std::to_string(1000 + k) + ".sg2", seg2w::build(f).data))
            return 1;
    }

    for (const crafted_file &f : files) {
        std::int32_t ntr = 0, ns = 0;
        if (query(f.path, ntr, ns) != 0)
            return 1;
        std::vector<float> data(std::size_t(ntr) * std::size_t(ns));
        benchmark::RegisterBenchmark(key(f, "query").c_str(), [f](benchmark::State &st) {
            timed(st, key(f, "query"), [&] {
                std::int32_t a = 0, b = 0;
                return query(f.path, a, b) == 0;
            });
        })->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(key(f, "read").c_str(), [f, ntr, ns, data](benchmark::State &st) mutable {
            timed(st, key(f, "read"), [&] { return read_traces(f.path, ntr, ns, data) == 0; });
        })->UseManualTime()->Unit(benchmark::kMillisecond);
#ifdef SEISIO_PROGRAM
        benchmark::RegisterBenchmark(key(f, "info").c_str(), [f](benchmark::State &st) {
            timed(st, key(f, "info"), [&] { return run_seisio({"info", f.path}) == 0; });
        })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
#endif
    }
    double check_extra = 0, check_mb = 0;
#ifdef SEISIO_PROGRAM
    const crafted_file *largest = nullptr;
    for (const crafted_file &f : files)
        if (!largest || f.mb > largest->mb)
            largest = &f;
    const std::string shots = dir + "/shots", crafted_copy = dir + "/shots/crafted.sg2";
    benchmark::RegisterBenchmark("check/shots", [shots](benchmark::State &st) {
        timed(st, "check/shots", [&] { return run_seisio({"check", shots}) == 0; });
    })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("check/shots_and_crafted", [shots, largest, crafted_copy](benchmark::State &st) {
        std::error_code ec;
        fs::copy_file(largest->path, crafted_copy, fs::copy_options::overwrite_existing, ec);
        timed(st, "check/shots_and_crafted", [&] { return !ec && run_seisio({"check", shots}) == 0; });
        fs::remove(crafted_copy, ec);
    })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    check_mb = largest ? largest->mb : 0;
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (check_mb > 0)
        check_extra = medians["check/shots_and_crafted"] - medians["check/shots"];
    print_summary(files, check_extra, check_mb);
    if (own_dir) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return 0;
}
