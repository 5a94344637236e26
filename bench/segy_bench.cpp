// Reading speed of the seisio program's SEG-Y reader, against the SU reader
// on the same samples and against segyio on the same files.  Five files of
// the same traces (1000 samples each, --segy_size_mb MiB of SU; SEG-Y adds
// its 3600 bytes of headers): SU little-endian and big-endian, SEG-Y in
// format 5 (IEEE floats) big-endian, as the standard has it, and
// little-endian (revision 2, with the byte-order constant), and SEG-Y in
// format 1 (IBM floats), big-endian.  Each iteration times, on the same
// warm files, every file's header query and trace read into one float
// array touched once; the ratios are medians of the ratios of single
// iterations, so that a slow spell of the machine cancels out.  segyio
// (Debian's python3-segyio) then reads each SEG-Y file into its own array
// (timed inside Python, without its start), five times.
//
// Targets, judged on files of 256 MiB: the format 5 read at least 0.9 of
// the SU read of the same samples in the same byte order (the same bytes
// to read and, big-endian, to swap), format 1 at least 0.7 of format 5
// (both big-endian).
//
// Own flags (the benchmark library's flags work too):
//   --segy_size_mb=N   size of the SU file, MiB (default 256)
//   --segy_dir=DIR     where the files go (default: a new temporary folder,
//                      removed at the end); files there of the same size
//                      are used again
#include "common/seis_file.h"
#include "segy/segy_binary_header.h"
#include "segy/segy_ebcdic.h"
#include "segy/segy_reader.h"
#include "su/su_walk.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int ns = 1000;

struct bench_file {
    std::string name, path;
    bool segy = false;
    int format = 5;
    su_byte_order order = su_byte_order::big;
};

std::int64_t ntraces = 0;
std::vector<bench_file> files;

// Sample j of trace i: quarters from -250 to 250, which IBM floats, IEEE
// floats and every writer hold exactly.
float sample(std::int64_t i, int j) { return float(((i * 7 + j) % 2001) - 1000) * 0.25f; }

std::uint32_t ibm_bits(float v)
{
    if (v == 0)
        return 0;
    const std::uint32_t sign = v < 0 ? 0x80000000u : 0;
    int e2;
    const double m = std::frexp(std::fabs(double(v)), &e2);
    const int e16 = e2 >= 0 ? (e2 + 3) / 4 : -((-e2) / 4);
    const double fraction = std::ldexp(m, e2 - 4 * e16);
    return sign | std::uint32_t(e16 + 64) << 24 | std::uint32_t(std::ldexp(fraction, 24));
}

void put32(std::uint8_t *p, std::uint32_t v, su_byte_order order)
{
    for (int k = 0; k < 4; ++k)
        p[k] = std::uint8_t(v >> (order == su_byte_order::big ? 24 - 8 * k : 8 * k));
}

void put16(std::uint8_t *p, std::uint16_t v, su_byte_order order)
{
    p[0] = std::uint8_t(order == su_byte_order::big ? v >> 8 : v);
    p[1] = std::uint8_t(order == su_byte_order::big ? v : v >> 8);
}

bool write_file(const bench_file &f)
{
    std::FILE *out = std::fopen(f.path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = true;
    if (f.segy) {
        std::vector<std::uint8_t> h(3600, 0);
        const std::string first = "C 1 SEISIO SEG-Y READING BENCHMARK";
        for (int i = 0; i < 3200; ++i) {
            const char c = i % 80 < int(first.size()) && i < 80 ? first[std::size_t(i)] : i % 80 == 0 ? 'C' : ' ';
            h[std::size_t(i)] = segy_latin1_to_ebcdic.to[std::uint8_t(c)];
        }
        std::uint8_t *b = h.data() + 3200;
        segy_put_field_bits(b, segy_field::samples_per_trace, ns, f.order);
        segy_put_field_bits(b, segy_field::sample_interval, 1000, f.order);
        segy_put_field_bits(b, segy_field::format, std::uint64_t(f.format), f.order);
        segy_put_field_bits(b, segy_field::major_revision, 1, f.order);
        if (f.order == su_byte_order::little) {
            segy_put_field_bits(b, segy_field::major_revision, 2, f.order);
            segy_put_field_bits(b, segy_field::byte_order, segy_byte_order_constant, f.order);
        }
        ok = std::fwrite(h.data(), 1, h.size(), out) == h.size();
    }
    std::vector<std::uint8_t> trace(240 + 4 * ns);
    for (std::int64_t i = 0; ok && i < ntraces; ++i) {
        std::fill(trace.begin(), trace.begin() + 240, 0);
        put32(trace.data(), std::uint32_t(i + 1), f.order);
        put16(trace.data() + su_ns_offset, ns, f.order);
        put16(trace.data() + su_dt_offset, 1000, f.order);
        for (int j = 0; j < ns; ++j) {
            const float v = sample(i, j);
            std::uint32_t u;
            std::memcpy(&u, &v, 4);
            put32(trace.data() + 240 + 4 * j, f.format == 1 ? ibm_bits(v) : u, f.order);
        }
        ok = std::fwrite(trace.data(), 1, trace.size(), out) == trace.size();
    }
    return std::fclose(out) == 0 && ok;
}

// The header query and the trace read of one file, as the program runs
// them; false when either fails or gives other counts.
bool query(const bench_file &f)
{
    std::int32_t ntr = 0, nsamples = 0, error = 1;
    float dt = 0;
    if (f.segy)
        segy_scan(f.path.c_str(), nullptr, nullptr, &ntr, &nsamples, &dt, &error);
    else
        su_scan(f.path.c_str(), nullptr, nullptr, &ntr, &nsamples, &dt, &error);
    return error == 0 && ntr == ntraces && nsamples == ns;
}

bool read(const bench_file &f, float *data)
{
    std::int32_t error = 1;
    if (f.segy)
        segy_read(f.path.c_str(), std::int32_t(ntraces), ns, data, nullptr, &error);
    else
        su_read(f.path.c_str(), std::int32_t(ntraces), ns, data, nullptr, &error);
    return error == 0;
}

bool samples_right(const float *data)
{
    for (std::int64_t i : {std::int64_t(0), ntraces / 2, ntraces - 1})
        for (int j : {0, 1, ns / 2, ns - 1})
            if (data[std::size_t(i * ns + j)] != sample(i, j))
                return false;
    return true;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

struct timings {
    std::vector<double> query, read;
};
std::vector<timings> measured;
std::uint64_t size_mb = 256;

void bm_reads(benchmark::State &state)
{
    const std::size_t n = std::size_t(ntraces) * ns;
    float *data = static_cast<float *>(std::aligned_alloc(4096, (n * 4 + 4095) / 4096 * 4096));
    if (!data) {
        state.SkipWithError("out of memory");
        return;
    }
    std::memset(data, 0, n * 4);
    for (const bench_file &f : files) {
        std::memset(data, 0, n * 4);
        if (!query(f) || !read(f, data) || !samples_right(data)) {
            std::free(data);
            state.SkipWithError((f.name + ": the reader failed or gave other samples").c_str());
            return;
        }
    }
    measured.assign(files.size(), timings());
    for (auto _ : state) {
        double total = 0;
        for (std::size_t k = 0; k < files.size(); ++k) {
            auto t0 = clock_type::now();
            benchmark::DoNotOptimize(query(files[k]));
            const double q = std::chrono::duration<double>(clock_type::now() - t0).count();
            t0 = clock_type::now();
            benchmark::DoNotOptimize(read(files[k], data));
            const double r = std::chrono::duration<double>(clock_type::now() - t0).count();
            benchmark::ClobberMemory();
            measured[k].query.push_back(q);
            measured[k].read.push_back(r);
            total += q + r;
        }
        state.SetIterationTime(total);
    }
    std::free(data);
}

// segyio's read of a file: the median seconds of `repeats` reads, or a
// negative value when segyio cannot be run (-77: not installed).
double segyio_seconds(const bench_file &f, int repeats, std::string *why)
{
    const std::string script = std::string(SEISIO_BENCH_DIR) + "/segyio_read.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + f.path + "' " + std::to_string(repeats) +
                                (f.order == su_byte_order::big ? " big" : " little");
    std::FILE *p = ::popen(command.c_str(), "r");
    if (!p) {
        *why = "cannot run /usr/bin/python3";
        return -1;
    }
    char line[256] = {};
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    const int st = ::pclose(p);
    if (WIFEXITED(st) && WEXITSTATUS(st) == 77) {
        *why = "segyio is not installed for /usr/bin/python3 (Debian: python3-segyio)";
        return -77;
    }
    double s = -1, first = 0, last = 0;
    if (!got || std::sscanf(line, "%lf %lf %lf", &s, &first, &last) != 3 || st != 0) {
        *why = "segyio failed on " + f.path;
        return -1;
    }
    if (first != sample(ntraces - 1, 0) || last != sample(ntraces - 1, ns - 1)) {
        *why = "segyio read other samples from " + f.path;
        return -1;
    }
    return s;
}

const char *verdict(bool met) { return met ? "met" : "NOT MET"; }

void summary(int segyio_repeats)
{
    if (measured.empty() || measured[0].read.empty())
        return;
    const std::size_t n = measured[0].read.size();
    // Per-iteration ratios of file k's read speed to file m's.
    auto ratio = [&](std::size_t k, std::size_t m) {
        std::vector<double> q;
        for (std::size_t i = 0; i < n; ++i)
            q.push_back(measured[m].read[i] / measured[k].read[i]);
        return median(q);
    };
    const double mib = double(size_mb);
    std::printf("\nSEG-Y reading, %lld traces of %d samples (%llu MiB of samples), %zu iterations:\n",
                static_cast<long long>(ntraces), ns, static_cast<unsigned long long>(size_mb), n);
    std::printf("%-11s %10s %10s %10s %12s\n", "file", "query ms", "read ms", "read GB/s", "segyio ms");
    std::vector<double> segyio(files.size(), 0);
    std::string why;
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (files[k].segy && why.empty())
            segyio[k] = segyio_seconds(files[k], segyio_repeats, &why);
        const double r = median(measured[k].read);
        char s[32] = "-";
        if (segyio[k] > 0)
            std::snprintf(s, sizeof s, "%.1f", segyio[k] * 1e3);
        std::printf("%-11s %10.2f %10.2f %10.2f %12s\n", files[k].name.c_str(), median(measured[k].query) * 1e3,
                    r * 1e3, mib * 1048576.0 / r / 1e9, s);
    }
    if (!why.empty())
        std::printf("segyio: %s\n", why.c_str());
    const double big = ratio(2, 1), little = ratio(3, 0), big_vs_little = ratio(2, 0), f1_vs_f5 = ratio(4, 2);
    const bool judged = size_mb >= 256;
    const char *unjudged = "not judged below 256 MiB";
    std::printf("read speed, format 5 big-endian / SU big-endian        %.3f  (target >= 0.9: %s)\n", big,
                judged ? verdict(big >= 0.9) : unjudged);
    std::printf("read speed, format 5 little-endian / SU little-endian  %.3f  (target >= 0.9: %s)\n", little,
                judged ? verdict(little >= 0.9) : unjudged);
    std::printf("read speed, format 5 big-endian / SU little-endian     %.3f  (the byte swap's cost)\n",
                big_vs_little);
    std::printf("read speed, format 1 / format 5, big-endian            %.3f  (target >= 0.7: %s)\n", f1_vs_f5,
                judged ? verdict(f1_vs_f5 >= 0.7) : unjudged);
    for (std::size_t k = 2; k < files.size(); ++k)
        if (segyio[k] > 0)
            std::printf("%s: seisio's read %.2f times as fast as segyio's\n", files[k].name.c_str(),
                        segyio[k] / median(measured[k].read));
}

} // namespace

int main(int argc, char **argv)
{
    std::string dir;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--segy_size_mb=", 0) == 0) {
            size_mb = std::strtoull(a.c_str() + 15, nullptr, 10);
            if (size_mb == 0 || size_mb > 2000) {
                std::fprintf(stderr, "--segy_size_mb takes 1 to 2000\n");
                return 2;
            }
        } else if (a.rfind("--segy_dir=", 0) == 0) {
            dir = a.substr(11);
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    const bool temporary = dir.empty();
    if (temporary) {
        char pattern[] = "/tmp/segy_bench_XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = pattern;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    ntraces = std::int64_t(size_mb << 20) / (240 + 4 * ns);
    files = {{"su_little", dir + "/little.su", false, 5, su_byte_order::little},
             {"su_big", dir + "/big.su", false, 5, su_byte_order::big},
             {"segy_f5", dir + "/f5.sgy", true, 5, su_byte_order::big},
             {"segy_f5_le", dir + "/f5_le.sgy", true, 5, su_byte_order::little},
             {"segy_f1", dir + "/f1.sgy", true, 1, su_byte_order::big}};
    for (bench_file &f : files) {
        const std::uint64_t want = std::uint64_t(ntraces) * (240 + 4 * ns) + (f.segy ? 3600 : 0);
        if (fs::exists(f.path, ec) && fs::file_size(f.path, ec) == want)
            continue;
        if (!write_file(f)) {
            std::fprintf(stderr, "cannot write %s\n", f.path.c_str());
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("segy_reads", bm_reads)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    summary(5);
    benchmark::Shutdown();
    if (temporary)
        fs::remove_all(dir, ec);
    return 0;
}
