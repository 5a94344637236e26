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
//   memory   the peak resident memory of `seisio info`, `check` and
//            `convert` as the input grows: SU files of a quarter, half and
//            all of --cli_size_mb (limit for convert: 256 MiB), and crafted
//            SEG-2 files of 16,383 pointers to one block of 5,000 to 20,000
//            samples, which declare up to 1.3 GB of samples in 145 KB
//            (limit for info and check: 64 MiB); flat: the largest input's
//            peak at most 16 MiB above the smallest's;
//   plot     `seisio plot RECORD -o picture.png` of the example shot record
//            (48 traces of 2000 samples), the picture of the default size,
//            against `seisio info RECORD` (limit: 10 times that);
//   report   `seisio report FOLDER -o QC` of the shot records, each time
//            into a new folder (every record drawn), against `seisio check`
//            of the folder (limit: 30 times that), and once more into the
//            same folder, where nothing changed and nothing is drawn.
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

// seisio report of the shot records: into a new folder each run (every
// record read and drawn), or again into the same folder (`again`: nothing
// changed, nothing drawn).
void bm_report_seisio(benchmark::State &state, std::string key, const std::string *dir, bool again)
{
    const std::string qc = output + "/qc", out = output + "/report.txt";
    const std::vector<std::string> args{"report", *dir, "-o", qc};
    std::error_code ec;
    fs::remove_all(qc, ec);
    const std::string want = std::to_string(opt.shots) + " records, 0 flagged, 0 unreadable, 0 skipped";
    if (run_seisio(args, out) != 0 || last_line(out).find(want) == std::string::npos) {
        state.SkipWithError(("seisio report did not say: " + want).c_str());
        return;
    }
    std::vector<double> t;
    for (auto _ : state) {
        if (!again)
            fs::remove_all(qc, ec);
        const auto t0 = clock_type::now();
        const int rc = run_seisio(args, out);
        t.push_back(std::chrono::duration<double>(clock_type::now() - t0).count());
        state.SetIterationTime(t.back());
        if (rc != 0) {
            state.SkipWithError("seisio report failed");
            return;
        }
    }
    std::uint64_t bytes = 0;
    for (const auto &e : fs::directory_iterator(qc))
        bytes += e.file_size();
    state.counters["MB_out"] = double(bytes) / 1e6;
    fs::remove_all(qc, ec);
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

// ---------------------------------------------------------------- memory

// An SU file of about `mb` MiB: traces of 1,000 samples.
bool write_su_of(const std::string &path, std::uint64_t mb)
{
    std::error_code ec;
    const std::uint64_t trace = 240 + 4 * 1000, n = (mb << 20) / trace;
    if (fs::exists(path, ec) && fs::file_size(path, ec) == n * trace)
        return true;
    std::vector<std::uint8_t> t(trace, 0);
    t[28] = 1;  // trid
    t[114] = 1000 & 0xFF;
    t[115] = 1000 >> 8;
    t[116] = 4000 & 0xFF;
    t[117] = 4000 >> 8;
    for (int j = 0; j < 1000; ++j) {
        const float v = float(j) * 0.5f;
        std::memcpy(t.data() + 240 + 4 * j, &v, 4);
    }
    std::ofstream out(path, std::ios::binary);
    for (std::uint64_t i = 0; i < n && out; ++i) {
        const std::uint32_t tracl = std::uint32_t(i + 1);
        std::memcpy(t.data(), &tracl, 4);
        out.write(reinterpret_cast<const char *>(t.data()), std::streamsize(trace));
    }
    return bool(out);
}

// A crafted SEG-2 file: 16,383 trace pointers to one block of `ns` float
// samples.
bool write_one_block(const std::string &path, std::uint32_t ns)
{
    const int n = 16383;
    seg2w::bytes b(32 + 4 * std::size_t(n), 0);
    seg2w::put16(b, 0, 0x3A55);
    seg2w::put16(b, 2, 1);
    seg2w::put16(b, 4, std::uint16_t(4 * n));
    seg2w::put16(b, 6, std::uint16_t(n));
    b[8] = 1;
    seg2w::append16(b, 0);
    while (b.size() % 4) b.push_back(0);
    const std::size_t at = b.size();
    for (int i = 0; i < n; ++i) seg2w::put32(b, 32 + 4 * std::size_t(i), std::uint32_t(at));
    seg2w::bytes block(32, 0);
    seg2w::append_string(block, "SAMPLE_INTERVAL 0.00025", 1);
    seg2w::append16(block, 0);
    while (block.size() % 4) block.push_back(0);
    seg2w::put16(block, 0, 0x4422);
    seg2w::put16(block, 2, std::uint16_t(block.size()));
    seg2w::put32(block, 4, 4 * ns);
    seg2w::put32(block, 8, ns);
    block[12] = 4;
    b.insert(b.end(), block.begin(), block.end());
    std::vector<float> s(ns);
    for (std::uint32_t j = 0; j < ns; ++j) s[j] = float(j);
    const seg2w::bytes data = seg2w::encode_float32(s);
    b.insert(b.end(), data.begin(), data.end());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
    return bool(out);
}

std::string self;  // this program, which measures a run's peak when started as measure_flag
const char measure_flag[] = "--measure_peak_rss";

// Started as `seisio_cli_bench --measure_peak_rss PROGRAM ARGS...`: runs
// PROGRAM and prints its peak resident memory in KiB.  A program started by
// a process counts that process's memory as its own until it starts (the
// kernel takes the larger of the two), so a run is started by this small
// process of its own, not by the benchmark that holds its files' bytes.
int measure_peak(int argc, char **argv)
{
    std::vector<std::string> args(argv + 3, argv + argc);
    long kib = 0;
    const int rc = bench::run_program(argv[2], args, "/dev/null", "/dev/null", &kib);
    std::printf("%ld\n", kib);
    return rc;
}

// The peak resident memory of one run of seisio, MiB; negative when the run failed.
double peak_mib(const std::vector<std::string> &args)
{
    std::vector<std::string> a{measure_flag, SEISIO_PROGRAM};
    a.insert(a.end(), args.begin(), args.end());
    const std::string out = output + "/peak.txt";
    const int rc = bench::run_program(self.c_str(), a, out.c_str());
    std::ifstream in(out);
    long kib = -1;
    in >> kib;
    std::remove(out.c_str());
    return rc == 0 && kib >= 0 ? double(kib) / 1024.0 : -1.0;
}

// Prints the peaks of each command over inputs that grow; false when a
// limit is missed or a run failed.
bool memory_summary()
{
    std::printf("\nseisio's peak resident memory as the input grows (MiB; seisio --version: %.1f):\n",
                peak_mib({"--version"}));
    bool ok = true;
    auto row = [&](const std::string &what, const std::vector<std::vector<std::string>> &runs, double limit) {
        std::printf("  %-28s", what.c_str());
        std::vector<double> peaks;
        for (const auto &args : runs) {
            peaks.push_back(peak_mib(args));
            std::printf(" %9.1f", peaks.back());
        }
        const double most = *std::max_element(peaks.begin(), peaks.end());
        const bool failed = *std::min_element(peaks.begin(), peaks.end()) < 0;
        const bool flat = !failed && peaks.back() <= peaks.front() + 16;
        const bool under = !failed && most <= limit;
        std::printf("  (%s; limit %.0f: %s)\n", failed ? "a run FAILED" : flat ? "flat" : "NOT FLAT", limit,
                    under ? "met" : "MISSED");
        ok = ok && flat && under;
    };
    std::vector<std::uint64_t> mbs{std::max<std::uint64_t>(1, opt.size_mb / 4),
                                   std::max<std::uint64_t>(1, opt.size_mb / 2), opt.size_mb};
    std::vector<std::string> su;
    std::printf("  %-28s", "SU file of, MiB");
    for (std::uint64_t mb : mbs) {
        su.push_back(work + "/memory_" + std::to_string(mb) + ".su");
        if (!write_su_of(su.back(), mb))
            return false;
        std::printf(" %9llu", static_cast<unsigned long long>(mb));
    }
    std::printf("\n");
    const std::string su_out = output + "/memory_out.su";
    auto each = [&](const std::vector<std::string> &files, std::vector<std::string> pre,
                    std::vector<std::string> post = {}) {
        std::vector<std::vector<std::string>> runs;
        for (const std::string &f : files) {
            std::vector<std::string> a = pre;
            a.push_back(f);
            a.insert(a.end(), post.begin(), post.end());
            runs.push_back(a);
        }
        return runs;
    };
    row("seisio info", each(su, {"info"}), 64);
    row("seisio check", each(su, {"check"}), 64);
    row("seisio convert", each(su, {"convert"}, {"-o", su_out}), 256);
    std::remove(su_out.c_str());
    std::vector<std::string> crafted;
    std::printf("  %-28s", "crafted SEG-2 of, samples");
    for (std::uint32_t ns : {5000u, 10000u, 20000u}) {
        crafted.push_back(work + "/one_block_" + std::to_string(ns) + ".dat");
        if (!write_one_block(crafted.back(), ns))
            return false;
        std::printf(" %9u", ns);
    }
    std::printf("  (16,383 pointers to one block)\n");
    row("seisio info", each(crafted, {"info"}), 64);
    row("seisio check", each(crafted, {"check"}), 64);
    return ok;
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
    const std::string report = "report/" + std::to_string(opt.shots) + "_shots/";
    line("report of " + std::to_string(opt.shots) + " shots / check", report + "seisio",
         "check/" + std::to_string(opt.shots) + "_shots/seisio", 30);
    line("report again, nothing changed / check", report + "seisio_again",
         "check/" + std::to_string(opt.shots) + "_shots/seisio", 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], measure_flag) == 0)
        return measure_peak(argc, argv);
    self = fs::canonical("/proc/self/exe").string();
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
    const std::string report = "report/" + std::to_string(opt.shots) + "_shots/";
    add(report + "seisio", bm_report_seisio, &shots, false);
    add(report + "seisio_again", bm_report_seisio, &shots, true);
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
    const bool memory_ok = memory_summary();
    std::printf("  (seisio's output written to %s)\n", output.c_str());
    if (temporary_out)
        fs::remove_all(output);
    if (temporary)
        fs::remove_all(work);
    return memory_ok ? 0 : 1;
}
