// Speed of the seisio program against the library it is built on, on a
// warm page cache:
//   headers  `seisio headers FILE > out.csv` and `--json > out.json`, a
//            process each time as users run it, against the library's own
//            header query of the same file (limit: 3 times the query), for
//            the 16,383-trace SEG-2 file and the 16,000-trace SU file;
//   check    `seisio check FOLDER > out.txt` of small shot records against
//            the library's header query, array and trace read of every file,
//            one file after another (limit: no slower than that);
//   convert  `seisio convert FOLDER -o line.su` of the same shot records
//            against that header query and trace read of every file plus a
//            plain write of the output's bytes (limit: 2 times that);
//   plot     `seisio plot RECORD -o picture.png` of the example shot record
//            (48 traces of 2000 samples), the picture of the default size,
//            against `seisio info RECORD` (limit: 10 times that).
// The iteration time is the median over iterations; the summary at the end
// gives the ratios and whether each limit was met.
//
// Own flags (the benchmark library's flags work too):
//   --cli_size_mb=N   size of the two large files, MiB (default 256)
//   --cli_shots=N     shot records in the folder (default 2000)
//   --cli_dir=DIR     where the files go (default: a new temporary folder,
//                     removed at the end)
//   --cli_out=DIR     where seisio's output goes (default: a new folder in
//                     /dev/shm when there is one, else in the files' folder):
//                     on a disk, rewriting a file of the same name each
//                     iteration makes ext4 flush it (auto_da_alloc), and the
//                     disk would be measured instead of the program
#include "bench_files.h"
#include "seg2_writer.h"

#include "idl/idl_call.h"
#include "run_program.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>


namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;
using bench::bench_file;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// Runs seisio with `args`, standard output into `out`; its exit status.
int run_seisio(const std::vector<std::string> &args, const std::string &out)
{
    return bench::run_program(SEISIO_PROGRAM, args, out.c_str());
}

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

int header_query(const std::string &path, bool su, std::int32_t &ntr, std::int32_t &ns, float &dt)
{
    idl_path p(path);
    void *argv[4] = {&p.desc, &ntr, &ns, &dt};
    return su ? idl_read_su_header(4, argv) : idl_read_seg2_header(4, argv);
}

// What a host's program does with a file: the header query, a zeroed array
// of its counts, the trace read into it.
int read_whole(const std::string &path, bool su)
{
    std::int32_t ntr = 0, ns = 0;
    float dt = 0;
    if (header_query(path, su, ntr, ns, dt) != 0)
        return 1;
    std::vector<float> data(std::size_t(ntr) * std::size_t(ns));
    idl_path p(path);
    void *argv[4] = {&p.desc, &ntr, &ns, data.data()};
    return su ? idl_read_su_traces(4, argv) : idl_read_seg2_traces(4, argv);
}

std::size_t count_lines(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::size_t(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

std::string last_line(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line, last;
    while (std::getline(in, line))
        last = line;
    return last;
}

struct options {
    std::uint64_t size_mb = 256;
    int shots = 2000;
    std::string dir;
    std::string out;
};

options opt;
std::string work;    // the folder of the files
std::string output;  // the folder of seisio's output
std::map<std::string, double> times;  // median seconds by benchmark name

bool write_shots(const std::string &dir, int n)
{
    fs::create_directories(dir);
    for (int k = 0; k < n; ++k) {
        const std::string path = dir + "/" + std::to_string(1000 + k) + ".dat";
        if (fs::exists(path))
            continue;
        const seg2w::bytes b = bench::shot_record(1000 + k);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

void bm_query(benchmark::State &state, std::string key, const bench_file *f)
{
    const bool su = f->fmt == bench::format::su;
    std::vector<double> t;
    for (auto _ : state) {
        std::int32_t ntr = 0, ns = 0;
        float dt = 0;
        const auto t0 = clock_type::now();
        const int rc = header_query(f->path, su, ntr, ns, dt);
        t.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
        state.SetIterationTime(t.back());
        if (rc != 0 || ntr != f->ntraces) {
            state.SkipWithError("header query failed");
            return;
        }
    }
    times[key] = median(t);
}

void bm_headers(benchmark::State &state, std::string key, const bench_file *f, bool json)
{
    const std::string out = output + "/" + f->name + (json ? ".json" : ".csv");
    std::vector<std::string> args{"headers"};
    if (json)
        args.push_back("--json");
    args.push_back(f->path);
    if (run_seisio(args, out) != 0 || count_lines(out) != std::size_t(f->ntraces) + (json ? 2 : 1)) {
        state.SkipWithError("seisio headers failed or printed other rows");
        return;
    }
    std::vector<double> t;
    for (auto _ : state) {
        // Each run writes a new file, as a user's listing does: freeing the
        // last run's pages is not the program's work.
        std::remove(out.c_str());
        const auto t0 = clock_type::now();
        const int rc = run_seisio(args, out);
        t.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
        state.SetIterationTime(t.back());
        if (rc != 0) {
            state.SkipWithError("seisio headers failed");
            return;
        }
    }
    times[key] = median(t);
    state.counters["MB_out"] = double(fs::file_size(out)) / 1e6;
}

void bm_check_library(benchmark::State &state, std::string key, const std::vector<std::string> *files)
{
    std::vector<double> t;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        int failed = 0;
        for (const std::string &p : *files)
            failed += read_whole(p, false);
        t.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
        state.SetIterationTime(t.back());
        if (failed) {
            state.SkipWithError("a shot record did not read");
            return;
        }
    }
    times[key] = median(t);
}

void bm_check_seisio(benchmark::State &state, std::string key, const std::string *dir, int jobs)
{
    const std::string out = output + "/check.txt";
    std::vector<std::string> args{"check"};
    if (jobs > 0) {
        args.push_back("--jobs");
        args.push_back(std::to_string(jobs));
    }
    args.push_back(*dir);
    const std::string want = "checked " + std::to_string(opt.shots) + " files: " + std::to_string(opt.shots) +
                             " ok, 0 with warnings, 0 failed, 0 skipped";
    if (run_seisio(args, out) != 0 || last_line(out) != want) {
        state.SkipWithError(("seisio check did not say: " + want).c_str());
        return;
    }
    std::vector<double> t;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        const int rc = run_seisio(args, out);
        t.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
        state.SetIterationTime(t.back());
        if (rc != 0) {
            state.SkipWithError("seisio check failed");
            return;
        }
    }
    times[key] = median(t);
}

// The bytes of the SU file the shot records convert to: 24 traces of 1500
// samples each.
std::uint64_t converted_bytes() { return std::uint64_t(opt.shots) * 24 * (240 + 4 * 1500); }

// What converting costs at the least: every file's header query and trace
// read, one after another, then the output's bytes written as one plain
// file.
void bm_convert_reference(benchmark::State &state, std::string key, const std::vector<std::string> *files)
{
    const std::string out = output + "/plain.su";
    std::vector<char> bytes(converted_bytes(), 1);
    std::vector<double> t;
    for (auto _ : state) {
        std::remove(out.c_str());
        const auto t0 = clock_type::now();
        int failed = 0;
        for (const std::string &p : *files)
            failed += read_whole(p, false);
        std::FILE *f = std::fopen(out.c_str(), "wb");
        bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f)
            written &= std::fclose(f) == 0;
        t.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
        state.SetIterationTime(t.back());
        if (failed || !written) {
            state.SkipWithError("a shot record did not read, or the plain file was not written");
            return;
        }
    }
    std::remove(out.c_str());
    times[key] = median(t);
}

void bm_convert_seisio(benchmark::State &state, std::string key, const std::string *dir)
{
    const std::string su = output + "/line.su", out = output + "/convert.txt";
    const std::vector<std::string> args{"convert", *dir, "-o", su};
    std::error_code ec;
    if (run_seisio(args, out) != 0 || fs::file_size(su, ec) != converted_bytes()) {
        state.SkipWithError("seisio convert failed or wrote another size");
        return;
    }
    std::vector<double> t;
    for (auto _ : state) {
        // A new output each run, as for the plain write.
        std::remove(su.c_str());
        const auto t0 = clock_type::now();
        const int rc = run_seisio(args, out);
        t.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
        state.SetIterationTime(t.back());
        if (rc != 0) {
            state.SkipWithError("seisio convert failed");
            return;
        }
    }
    std::remove(su.c_str());
    times[key] = median(t);
}

// A run of the program per iteration, its standard output into `out`.
void bm_program(benchmark::State &state, std::string key, std::vector<std::string> args, std::string out)
{
    out = output + "/" + out;
    if (run_seisio(args, out) != 0) {
        state.SkipWithError(("seisio " + args[0] + " failed").c_str());
        return;
    }
    std::vector<double> t;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        const int rc = run_seisio(args, out);
        t.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
        state.SetIterationTime(t.back());
        if (rc != 0) {
            state.SkipWithError(("seisio " + args[0] + " failed").c_str());
            return;
        }
    }
    times[key] = median(t);
}

bool parse_own_flags(int &argc, char **argv)
{
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto number = [&](std::size_t skip, long long lo, long long hi, long long &v) {
            char *end = nullptr;
            v = std::strtoll(a.c_str() + skip, &end, 10);
            return end && !*end && v >= lo && v <= hi;
        };
        long long v = 0;
        if (a.rfind("--cli_size_mb=", 0) == 0) {
            if (!number(14, 1, 2000, v)) {
                std::fprintf(stderr, "--cli_size_mb takes 1 to 2000\n");
                return false;
            }
            opt.size_mb = std::uint64_t(v);
        } else if (a.rfind("--cli_shots=", 0) == 0) {
            if (!number(12, 1, 100000, v)) {
                std::fprintf(stderr, "--cli_shots takes 1 to 100000\n");
                return false;
            }
            opt.shots = int(v);
        } else if (a.rfind("--cli_dir=", 0) == 0) {
            opt.dir = a.substr(10);
        } else if (a.rfind("--cli_out=", 0) == 0) {
            opt.out = a.substr(10);
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
    return true;
}

void summary(const std::vector<bench_file> &big)
{
    std::printf("\nseisio against the library (medians, warm page cache, %u cores):\n",
                std::thread::hardware_concurrency());
    // The limits hold for the files of the size; on small ones the
    // program's start alone outweighs the library's work.
    const bool judged = opt.size_mb >= 256 && opt.shots >= 2000;
    auto line = [judged](const std::string &what, const std::string &a, const std::string &b, double limit) {
        if (!times.count(a) || !times.count(b) || times[b] <= 0) {
            std::printf("  %-46s not measured\n", what.c_str());
            return;
        }
        const double r = times[a] / times[b];
        std::printf("  %-46s %9.2f ms / %9.2f ms = %5.2f", what.c_str(), times[a] * 1e3, times[b] * 1e3, r);
        if (limit > 0 && judged)
            std::printf("  (limit %.1f: %s)", limit, r <= limit ? "met" : "MISSED");
        else if (limit > 0)
            std::printf("  (limit %.1f: not judged on small files)", limit);
        std::printf("\n");
    };
    for (const bench_file &f : big) {
        const std::string q = "headers/" + f.name + "/library_header_query";
        line("headers CSV of " + f.name + " / header query", "headers/" + f.name + "/seisio_csv", q, 3);
        line("headers JSON of " + f.name + " / header query", "headers/" + f.name + "/seisio_json", q, 3);
    }
    const std::string lib = "check/" + std::to_string(opt.shots) + "_shots/library_one_by_one";
    line("check of " + std::to_string(opt.shots) + " shots / library one by one",
         "check/" + std::to_string(opt.shots) + "_shots/seisio", lib, 1);
    line("check, one thread / library one by one",
         "check/" + std::to_string(opt.shots) + "_shots/seisio_one_thread", lib, 0);
    const std::string convert = "convert/" + std::to_string(opt.shots) + "_shots/";
    line("convert of " + std::to_string(opt.shots) + " shots / library + plain write", convert + "seisio",
         convert + "library_and_plain_write", 2);
    line("plot of the 48-trace record / info of it", "plot/48_traces/seisio_plot", "plot/48_traces/seisio_info", 10);
}

} // namespace

int main(int argc, char **argv)
{
    if (!parse_own_flags(argc, argv))
        return 2;
    bool temporary = false;
    work = opt.dir;
    if (work.empty()) {
        char tmpl[] = "/tmp/seisio_cli_bench_XXXXXX";
        if (!::mkdtemp(tmpl)) {
            std::perror("mkdtemp");
            return 1;
        }
        work = tmpl;
        temporary = true;
    }
    fs::create_directories(work);
    bool temporary_out = false;
    output = opt.out;
    if (output.empty()) {
        char tmpl[] = "/dev/shm/seisio_cli_out_XXXXXX";
        std::error_code ec;
        if (fs::is_directory("/dev/shm", ec) && ::mkdtemp(tmpl)) {
            output = tmpl;
            temporary_out = true;
        } else {
            output = work;
        }
    }
    fs::create_directories(output);

    std::vector<bench_file> big;
    for (bench_file &f : bench::plan_files(work, opt.size_mb))
        if (f.name == "seg2_16383" || f.name == "su")
            big.push_back(f);
    for (bench_file &f : big) {
        std::error_code ec;
        if (fs::exists(f.path, ec) && fs::file_size(f.path, ec) == bench::planned_size(f)) {
            f.bytes = bench::planned_size(f);
        } else if (!bench::write_file(f)) {
            return 1;
        }
    }
    const std::string shots = work + "/shots_" + std::to_string(opt.shots);
    if (!write_shots(shots, opt.shots))
        return 1;
    std::vector<std::string> shot_files;
    for (const auto &e : fs::directory_iterator(shots))
        shot_files.push_back(e.path().string());
    std::sort(shot_files.begin(), shot_files.end());

    // Each benchmark files its median under its own name.
    auto add = [](const std::string &name, auto fn, auto... args) {
        benchmark::RegisterBenchmark(name.c_str(), fn, name, args...)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    for (const bench_file &f : big) {
        add("headers/" + f.name + "/library_header_query", bm_query, &f);
        add("headers/" + f.name + "/seisio_csv", bm_headers, &f, false);
        add("headers/" + f.name + "/seisio_json", bm_headers, &f, true);
    }
    const std::string check = "check/" + std::to_string(opt.shots) + "_shots/";
    add(check + "library_one_by_one", bm_check_library, &shot_files);
    add(check + "seisio", bm_check_seisio, &shots, 0);
    add(check + "seisio_one_thread", bm_check_seisio, &shots, 1);
    const std::string convert = "convert/" + std::to_string(opt.shots) + "_shots/";
    add(convert + "library_and_plain_write", bm_convert_reference, &shot_files);
    add(convert + "seisio", bm_convert_seisio, &shots);
#ifdef SEISIO_EXAMPLE_RECORD
    const std::string record = SEISIO_EXAMPLE_RECORD "/shot1001.dat";
    add("plot/48_traces/seisio_info", bm_program, std::vector<std::string>{"info", record}, std::string("info.txt"));
    add("plot/48_traces/seisio_plot", bm_program,
        std::vector<std::string>{"plot", record, "-o", output + "/shot1001.png"}, std::string("plot.txt"));
#endif

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary(big);
    std::printf("  (seisio's output written to %s)\n", output.c_str());
    if (temporary_out)
        fs::remove_all(output);
    if (temporary)
        fs::remove_all(work);
    return 0;
}
