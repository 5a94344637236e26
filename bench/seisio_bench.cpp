// Reading speed of idl_seisio against its limits.  For every input file one
// benchmark measures, iteration by iteration on the same warm file:
//   (a) a plain read() of the whole file into a buffer touched once;
//   (b) the trace read through the exported entry point into a float array
//       touched once, as IDL's zeroed arrays are;
//   (c) for SEG-2, the ideal converter of the file's data format: the file
//       read in 256 KiB pieces into one buffer that stays in cache, every
//       byte of each piece converted as samples of that format (the file's
//       structure ignored) into the same array, descaled as the trace read
//       descales, by the library's own conversion functions;
//   (d) the header query through its entry point;
//   (e) for a file with a partner (the big-endian SU file), the partner's
//       trace read into the same array.
// The iteration time is (b).  The counters give the file bytes per second of
// (a), (b) and (c) and their ratios, the header query against (a) and (b),
// the memory the calls hold beyond the caller's array, and for SU the bytes
// the scan read.
//
// Own flags (the benchmark library's flags work too):
//   --seisio_size_mb=N    size of each input file, MiB (default 256)
//   --seisio_dir=DIR      where the files go (default: a new temporary folder,
//                         removed at the end); files in DIR are kept, and a
//                         later run with the same size uses them again
//   --seisio_keep         keep the temporary folder
//   --seisio_write_only   write the files, list them, and stop
//   --seisio_only=A,B     only the files named (e.g. su,seg2_code4), and the
//                         conversions alone if "convert" is named
#include "bench_files.h"

#include "common/cpu_features.h"
#include "idl/idl_call.h"
#include "seg2/seg2_convert.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using bench::bench_file;
using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t0)
{
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The limit: open, read() the whole file into buf, close.
bool plain_read(const std::string &path, std::uint8_t *buf, std::uint64_t n)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t want = std::min<std::uint64_t>(n - done, std::uint64_t(1) << 30);
        const ssize_t got = ::read(fd, buf + done, want);
        if (got <= 0)
            break;
        done += std::uint64_t(got);
    }
    ::close(fd);
    return done == n;
}

// The bytes one SEG-2 sample group takes: four samples for code 3, one
// otherwise.
std::uint64_t group_bytes(int code)
{
    switch (code) {
    case 1: return 2;
    case 3: return 10;
    case 5: return 8;
    default: return 4;
    }
}

// The samples the ideal converter makes of a whole file.
std::uint64_t ideal_samples(const bench_file &f)
{
    return f.bytes / group_bytes(f.code) * (f.code == 3 ? 4 : 1);
}

// How an ideal converter reads the file: in pieces of about 256 KiB into one
// buffer that stays in cache (the ideal converter proper), or in pieces of
// one trace's data block, as the trace read must read (into that buffer, or
// for code 4 straight into the array, where the samples are then descaled).
enum class ideal_kind { cached, per_trace };

// Bytes of one piece: whole sample groups.
std::uint64_t ideal_piece_bytes(const bench_file &f, ideal_kind kind)
{
    const std::uint64_t group = group_bytes(f.code);
    if (kind == ideal_kind::per_trace)
        return std::uint64_t(f.nsamples) / (f.code == 3 ? 4 : 1) * group;
    return (std::uint64_t(256) << 10) / group * group;
}

// An ideal converter: open, read() the file piece by piece, convert each
// piece's whole sample groups into out, one after another, close.  `out`
// holds ideal_samples(f) floats; `piece` holds one piece.
bool ideal_convert(const bench_file &f, ideal_kind kind, std::uint8_t *piece, float *out,
                   const sample_scale &s, vector_isa isa)
{
    const int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::uint64_t want = ideal_piece_bytes(f, kind), group = group_bytes(f.code);
    const bool into_array = kind == ideal_kind::per_trace && f.code == 4;
    std::uint64_t done = 0;
    for (;;) {
        std::uint8_t *dest = into_array ? reinterpret_cast<std::uint8_t *>(out + done) : piece;
        const ssize_t got = ::read(fd, dest, want);
        if (got <= 0)
            break;
        const std::uint64_t n = std::uint64_t(got) / group * (f.code == 3 ? 4 : 1);
        if (f.code == 3)
            convert_seg2_20bit(reinterpret_cast<std::uint16_t *>(dest), out + done, n, s, isa);
        else
            convert_seg2_samples(f.code, dest, out + done, n, s, isa);
        done += n;
        if (std::uint64_t(got) < want)
            break;
    }
    ::close(fd);
    return done == ideal_samples(f);
}

// Calls through the exported entry points, with the argument vector laid
// out as CALL_EXTERNAL lays it out.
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

int header_query(const bench_file &f, std::int32_t &ntr, std::int32_t &ns, float &dt)
{
    idl_path p(f.path);
    void *argv[4] = {&p.desc, &ntr, &ns, &dt};
    return f.fmt == bench::format::su ? idl_read_su_header(4, argv) : idl_read_seg2_header(4, argv);
}

int trace_read(const bench_file &f, float *data)
{
    idl_path p(f.path);
    std::int32_t ntr = f.ntraces, ns = f.nsamples;
    void *argv[4] = {&p.desc, &ntr, &ns, data};
    return f.fmt == bench::format::su ? idl_read_su_traces(4, argv) : idl_read_seg2_traces(4, argv);
}

// The process's I/O counters from /proc/self/io; -1 where unknown.
struct io_counts {
    long long rchar = -1, read_bytes = -1;
};

io_counts read_io()
{
    io_counts c;
    if (std::FILE *f = std::fopen("/proc/self/io", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, f)) {
            long long v;
            if (std::sscanf(line, "rchar: %lld", &v) == 1)
                c.rchar = v;
            else if (std::sscanf(line, "read_bytes: %lld", &v) == 1)
                c.read_bytes = v;
        }
        std::fclose(f);
    }
    return c;
}

// A field of /proc/self/status in KiB, or -1.
long status_kib(const char *field)
{
    long v = -1;
    if (std::FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t n = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
                v = std::strtol(line + n + 1, nullptr, 10);
                break;
            }
        std::fclose(f);
    }
    return v;
}

// The peak resident memory that `call` adds to what the process holds
// already (the caller's array included), in KiB; -1 when the peak counter
// cannot be reset.  Freed heap memory is given back first, so that it does
// not hide what the call needs.
template <class F> long extra_peak_kib(F call)
{
    ::malloc_trim(0);
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const bool reset = ::write(fd, "5", 1) == 1;
    ::close(fd);
    const long before = status_kib("VmRSS");
    if (!reset || before < 0)
        return -1;
    call();
    const long peak = status_kib("VmHWM");
    return peak < 0 ? -1 : std::max(0L, peak - before);
}

// What the summary prints for one file, from the last run of its benchmark.
struct result {
    const bench_file *file = nullptr;
    double plain_bps = 0, read_bps = 0, read_ratio = 0;
    double ideal_bps = 0, ideal_ratio = 0, read_vs_ideal = 0;  // 0: no ideal converter
    double per_trace_vs_ideal = 0, read_vs_per_trace = 0;
    double read_vs_partner = 0, normalised_vs_partner = 0;  // 0: no partner timed
    double header_s = 0, header_vs_read = 0, header_vs_plain = 0;
    long peak_read_kib = -1, peak_header_kib = -1;
    double trace_kib = 0;
    long long scan_rchar = -1, scan_read_bytes = -1;
};
std::map<std::string, result> results;
std::uint64_t files_mb = 0;  // the size the targets were judged at

bool samples_match(const bench_file &f, const float *a)
{
    const std::int64_t ntr = f.ntraces, ns = f.nsamples;
    const std::int64_t picks_i[] = {0, ntr / 2, ntr - 1};
    const std::int64_t picks_j[] = {0, 1, ns / 2, ns - 1};
    for (std::int64_t i : picks_i)
        for (std::int64_t j : picks_j) {
            const float want = bench::expected_sample(f, i, j);
            const float got = a[std::size_t(i * ns + j)];
            if (std::memcmp(&want, &got, sizeof want) != 0) {
                std::fprintf(stderr, "%s: trace %lld sample %lld is %.9g, expected %.9g\n",
                             f.name.c_str(), static_cast<long long>(i), static_cast<long long>(j),
                             double(got), double(want));
                return false;
            }
        }
    return true;
}

// A buffer that starts on a page and has been written once, so that no
// first-touch page fault falls inside a timed call.  Both buffers start on a
// page: on some processors the kernel's copy runs at a third of its speed
// when the destination lies 1 to 31 bytes past the source modulo 4 KiB, as
// a read from file offset 0 into memory from malloc (16 bytes into a page)
// does; the limit is measured without that penalty.
template <class T> struct touched_buffer {
    explicit touched_buffer(std::size_t n) : count(n)
    {
        const std::size_t bytes = (n * sizeof(T) + 4095) / 4096 * 4096;
        ptr = static_cast<T *>(std::aligned_alloc(4096, bytes ? bytes : 4096));
        if (ptr)
            std::memset(static_cast<void *>(ptr), 0, bytes);
    }
    ~touched_buffer() { std::free(ptr); }
    touched_buffer(const touched_buffer &) = delete;
    touched_buffer &operator=(const touched_buffer &) = delete;
    T *data() const { return ptr; }
    T *ptr = nullptr;
    std::size_t count;
};

// One benchmark: its file and, where it has one, the partner whose trace
// read is timed beside its own.
struct bench_case {
    const bench_file *file = nullptr;
    const bench_file *partner = nullptr;
};

void bm_file(benchmark::State &state, bench_case bc)
{
    const bench_file *f = bc.file;
    const bench_file *partner = bc.partner;
    const bool seg2 = f->fmt == bench::format::seg2;
    const std::size_t slots = std::size_t(f->ntraces) * std::size_t(f->nsamples);
    const std::size_t piece_bytes = seg2 ? std::size_t(std::max(ideal_piece_bytes(*f, ideal_kind::cached),
                                                                ideal_piece_bytes(*f, ideal_kind::per_trace)))
                                         : 0;
    touched_buffer<std::uint8_t> buf(std::max<std::uint64_t>(f->bytes, partner ? partner->bytes : 0));
    touched_buffer<float> data(seg2 ? std::max<std::size_t>(slots, std::size_t(ideal_samples(*f))) : slots);
    touched_buffer<std::uint8_t> piece(piece_bytes);
    if (!buf.data() || !data.data() || !piece.data()) {
        state.SkipWithError("out of memory");
        return;
    }
    const sample_scale scale = f->descaled ? seg2_sample_scale(bench::descaling_factor, bench::stack) : sample_scale();
    const vector_isa isa = cpu_vector_isa();
    auto ideal = [&](ideal_kind kind) { return ideal_convert(*f, kind, piece.data(), data.data(), scale, isa); };

    std::int32_t ntr = 0, ns = 0;
    float dt = 0;
    if (!plain_read(f->path, buf.data(), f->bytes)) {
        state.SkipWithError("plain read failed");
        return;
    }
    if (header_query(*f, ntr, ns, dt) != 0 || ntr != f->ntraces || ns != f->nsamples) {
        state.SkipWithError("header query failed or gave other counts");
        return;
    }
    if (seg2 && (!ideal(ideal_kind::cached) || !ideal(ideal_kind::per_trace))) {
        state.SkipWithError("ideal converter failed");
        return;
    }
    if (partner && (trace_read(*partner, data.data()) != 0 || !samples_match(*partner, data.data()))) {
        state.SkipWithError("the partner's trace read failed or gave other samples");
        return;
    }
    if (trace_read(*f, data.data()) != 0 || !samples_match(*f, data.data())) {
        state.SkipWithError("trace read failed or gave other samples");
        return;
    }

    result r;
    r.file = f;
    r.peak_read_kib = extra_peak_kib([&] { trace_read(*f, data.data()); });
    r.peak_header_kib = extra_peak_kib([&] { header_query(*f, ntr, ns, dt); });
    {
        const io_counts base0 = read_io(), base1 = read_io();  // what reading the counters costs
        header_query(*f, ntr, ns, dt);
        const io_counts after = read_io();
        if (base0.rchar >= 0 && after.rchar >= 0) {
            r.scan_rchar = (after.rchar - base1.rchar) - (base1.rchar - base0.rchar);
            r.scan_read_bytes = after.read_bytes - base1.read_bytes;
        }
    }

    // Times of each iteration: plain read, trace read, ideal converter,
    // ideal converter with one read a trace, the partner's plain read and
    // trace read, header query.
    std::vector<double> ta, tb, tc, td, tq, tp, th;
    auto timed = [](std::vector<double> &into, auto call) {
        const auto t0 = clock_type::now();
        benchmark::DoNotOptimize(call());
        into.push_back(seconds_since(t0));
    };
    for (auto _ : state) {
        timed(ta, [&] { return plain_read(f->path, buf.data(), f->bytes); });
        timed(tb, [&] { return trace_read(*f, data.data()); });
        if (seg2) {
            timed(tc, [&] { return ideal(ideal_kind::cached); });
            timed(td, [&] { return ideal(ideal_kind::per_trace); });
        }
        if (partner) {
            timed(tq, [&] { return plain_read(partner->path, buf.data(), partner->bytes); });
            timed(tp, [&] { return trace_read(*partner, data.data()); });
        }
        timed(th, [&] { return header_query(*f, ntr, ns, dt); });
        benchmark::ClobberMemory();
        state.SetIterationTime(tb.back());
    }

    // Each ratio is the median of the ratios of single iterations, so that
    // a slow spell of the machine, which slows all the reads of an
    // iteration, cancels out.
    auto ratio = [](const std::vector<double> &num, const std::vector<double> &den) {
        std::vector<double> q;
        for (std::size_t k = 0; k < num.size() && k < den.size(); ++k)
            q.push_back(num[k] / den[k]);
        return median(q);
    };
    const double a = median(ta), b = median(tb), h = median(th);
    const double bytes = double(f->bytes);
    r.plain_bps = bytes / a;
    r.read_bps = bytes / b;
    r.read_ratio = ratio(ta, tb);
    if (seg2) {
        r.ideal_bps = bytes / median(tc);
        r.ideal_ratio = ratio(ta, tc);
        r.read_vs_ideal = ratio(tc, tb);
        r.per_trace_vs_ideal = ratio(tc, td);
        r.read_vs_per_trace = ratio(td, tb);
    }
    if (partner) {
        r.read_vs_partner = ratio(tp, tb);
        // Each read against its own file's plain read: the two files' pages
        // may lie in the page cache differently.
        std::vector<double> q;
        for (std::size_t k = 0; k < tb.size(); ++k)
            q.push_back((ta[k] / tb[k]) / (tq[k] / tp[k]));
        r.normalised_vs_partner = median(q);
    }
    r.header_s = h;
    r.header_vs_read = h / b;
    r.header_vs_plain = h / a;
    const double stored_per_sample = f->fmt == bench::format::su ? 4.0 : double(f->bytes) / double(f->ntraces) / double(f->nsamples);
    r.trace_kib = stored_per_sample * double(f->nsamples) / 1024.0;
    results[f->name] = r;

    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f->bytes));
    auto &c = state.counters;
    c["plain_B/s"] = r.plain_bps;
    c["read_B/s"] = r.read_bps;
    c["read/plain"] = r.read_ratio;
    if (seg2) {
        c["ideal/plain"] = r.ideal_ratio;
        c["read/ideal"] = r.read_vs_ideal;
        c["ideal1/ideal"] = r.per_trace_vs_ideal;
        c["read/ideal1"] = r.read_vs_per_trace;
    }
    if (partner) {
        c["read/" + partner->name] = r.read_vs_partner;
        c["(read/plain)/(" + partner->name + ")"] = r.normalised_vs_partner;
    }
    c["header_ms"] = h * 1e3;
    c["header/read"] = r.header_vs_read;
    c["header/plain"] = r.header_vs_plain;
    if (r.peak_read_kib >= 0)
        c["peak+/trace"] = double(std::max(r.peak_read_kib, r.peak_header_kib)) / r.trace_kib;
    if (f->fmt == bench::format::su && r.scan_rchar >= 0)
        c["scan_rchar/size"] = double(r.scan_rchar) / bytes;
}

struct options {
    std::uint64_t size_mb = 256;
    std::string dir;
    bool keep = false;
    bool write_only = false;
    std::string only;  // comma-separated file names; empty: all
};

// Takes this program's own flags out of argv.
bool parse_own_flags(int &argc, char **argv, options &o)
{
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--seisio_size_mb=", 0) == 0) {
            char *end = nullptr;
            const unsigned long long v = std::strtoull(a.c_str() + 17, &end, 10);
            if (!end || *end || v == 0 || v > 2000) {
                std::fprintf(stderr, "--seisio_size_mb takes 1 to 2000\n");
                return false;
            }
            o.size_mb = v;
        } else if (a.rfind("--seisio_dir=", 0) == 0) {
            o.dir = a.substr(13);
        } else if (a == "--seisio_keep") {
            o.keep = true;
        } else if (a.rfind("--seisio_only=", 0) == 0) {
            o.only = "," + a.substr(14) + ",";
        } else if (a == "--seisio_write_only") {
            o.write_only = true;
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
    return true;
}

// The targets are set for files of 256 MiB, and judged on those only: on
// smaller files the calls' fixed costs weigh more.
constexpr std::uint64_t judged_mb = 256;

const char *verdict(bool met)
{
    if (files_mb < judged_mb)
        return "not judged";
    return met ? "met" : "MISSED";
}

// "  read/plain>=0.5 met" and the like, appended to `targets`.
void add_target(std::string &targets, const char *what, const char *op, double limit, bool met)
{
    char t[112];
    std::snprintf(t, sizeof t, "%s%s%s%.2g %s", targets.empty() ? "" : "; ", what, op, limit, verdict(met));
    targets += t;
}

// A ratio, or "-" where the file has none.
std::string ratio_text(double v, int digits = 3)
{
    char t[32];
    if (v > 0)
        std::snprintf(t, sizeof t, "%.*f", digits, v);
    else
        std::snprintf(t, sizeof t, "-");
    return t;
}

void print_summary()
{
    if (results.empty())
        return;
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    std::printf("\nidl_seisio on %u cores, %s: warm page cache, medians, files of about %llu MiB; "
                "vector conversions: %s\n",
                std::thread::hardware_concurrency(), date, static_cast<unsigned long long>(files_mb),
                vector_isa_name(cpu_vector_isa()));
    if (files_mb < judged_mb)
        std::printf("(the targets are set for files of %llu MiB and judged on those only)\n",
                    static_cast<unsigned long long>(judged_mb));
    std::printf("%-14s %6s %6s %6s %6s %6s %6s %6s %6s %6s %7s %7s %7s %7s  %s\n", "", "", "plain", "read",
                "ideal", "read/", "ideal/", "read/", "ideal1/", "read/", "header", "header/", "header/",
                "peak+/", "");
    std::printf("%-14s %6s %6s %6s %6s %6s %6s %6s %6s %6s %7s %7s %7s %7s  %s\n", "file", "MB", "GB/s", "GB/s",
                "GB/s", "plain", "plain", "ideal", "ideal", "ideal1", "ms", "read", "plain", "trace", "targets");
    for (const auto &kv : results) {
        const result &r = kv.second;
        const bench_file &f = *r.file;
        std::string targets;
        if (f.min_read_ratio > 0)
            add_target(targets, "read/plain", ">=", f.min_read_ratio, r.read_ratio >= f.min_read_ratio);
        if (f.min_ideal_ratio > 0)
            add_target(targets, "read/ideal", ">=", f.min_ideal_ratio, r.read_vs_ideal >= f.min_ideal_ratio);
        if (f.min_partner_ratio > 0 && r.normalised_vs_partner > 0) {
            const std::string what = "(read/plain)/(" + f.partner + ")";
            add_target(targets, what.c_str(), ">=", f.min_partner_ratio,
                       r.normalised_vs_partner >= f.min_partner_ratio);
        }
        if (f.max_scan_ratio > 0)
            add_target(targets, "header/plain", "<=", f.max_scan_ratio, r.header_vs_plain <= f.max_scan_ratio);
        if (f.max_header_ratio > 0)
            add_target(targets, "header/read", "<=", f.max_header_ratio, r.header_vs_read <= f.max_header_ratio);
        const long peak = std::max(r.peak_read_kib, r.peak_header_kib);
        std::printf("%-14s %6.1f %6.2f %6.2f %6s %6.3f %6s %6s %6s %6s %7.3f %7.3f %7.3f %7.2f  %s\n",
                    f.name.c_str(), double(f.bytes) / 1e6, r.plain_bps / 1e9, r.read_bps / 1e9,
                    ratio_text(r.ideal_bps / 1e9, 2).c_str(), r.read_ratio,
                    ratio_text(r.ideal_ratio).c_str(), ratio_text(r.read_vs_ideal).c_str(),
                    ratio_text(r.per_trace_vs_ideal).c_str(), ratio_text(r.read_vs_per_trace).c_str(),
                    r.header_s * 1e3, r.header_vs_read, r.header_vs_plain,
                    peak >= 0 ? double(peak) / r.trace_kib : -1.0, targets.c_str());
    }
    std::printf("ideal: the file in 256 KiB pieces through a buffer in cache, converted as the format's "
                "samples; ideal1: the same with one read a trace's data block (code 4: into the array)\n");
    for (const auto &kv : results) {
        const result &r = kv.second;
        const bench_file &f = *r.file;
        if (r.read_vs_partner > 0)
            std::printf("%s: trace read / trace read of %s, timed side by side: %.3f; each against its "
                        "own file's plain read: %.3f\n",
                        f.name.c_str(), f.partner.c_str(), r.read_vs_partner, r.normalised_vs_partner);
    }
    for (const auto &kv : results) {
        const result &r = kv.second;
        const bench_file &f = *r.file;
        std::printf("%s: %d traces x %d samples, one trace %.1f KiB; peak memory beyond the "
                    "array: trace read %ld KiB, header query %ld KiB\n",
                    f.name.c_str(), f.ntraces, f.nsamples, r.trace_kib, r.peak_read_kib,
                    r.peak_header_kib);
        if (f.fmt == bench::format::su)
            std::printf("%s scan: read %lld bytes (rchar) of a %llu-byte file (%.5f), %lld bytes "
                        "from storage (read_bytes)\n",
                        f.name.c_str(), r.scan_rchar, static_cast<unsigned long long>(f.bytes),
                        double(r.scan_rchar) / double(f.bytes), r.scan_read_bytes);
    }
}

// ------------------------------------------------------- conversion speed

// The conversions alone, on data in cache: one 64 KiB data block of the
// benchmark's samples converted into an array of its own, over and over, on
// every vector level the processor runs.  Code 4 twice: from the block into
// the array, and in place (as the trace read descales), there by a scale of
// 1 so that the values stay as they are (the loop is the same).
struct convert_case {
    int code = 4;
    bool in_place = false;
    vector_isa isa = vector_isa::none;
};

std::map<std::string, std::map<vector_isa, double>> convert_ns;  // ns a sample, by row and level

std::string convert_row(const convert_case &c)
{
    return "code" + std::to_string(c.code) + (c.in_place ? " in place" : "");
}

void bm_convert(benchmark::State &state, convert_case c)
{
    const std::int32_t ns = std::int32_t((64 << 10) / group_bytes(c.code) * (c.code == 3 ? 4 : 1));
    const std::vector<std::uint8_t> block = bench::sample_block(c.code, ns);
    std::vector<std::uint8_t> in(block);
    std::vector<float> out(std::size_t(ns) + 16);
    if (c.in_place)
        std::memcpy(out.data(), block.data(), block.size());
    sample_scale s = seg2_sample_scale(bench::descaling_factor, bench::stack);
    if (c.in_place)
        s.scale = 1.0;
    for (auto _ : state) {
        if (c.in_place) {
            convert_seg2_samples(4, out.data(), out.data(), std::uint64_t(ns), s, c.isa);
        } else if (c.code == 3) {
            convert_seg2_20bit(reinterpret_cast<std::uint16_t *>(in.data()), out.data(), std::uint64_t(ns), s, c.isa);
        } else {
            convert_seg2_samples(c.code, in.data(), out.data(), std::uint64_t(ns), s, c.isa);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ns);
    state.SetBytesProcessed(state.iterations() * std::int64_t(block.size()));
}

// Records each conversion benchmark's time a sample for the summary.
class convert_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const auto it = convert_runs.find(run.benchmark_name());
            if (it != convert_runs.end() && run.iterations > 0 && !run.error_occurred) {
                const auto items = run.counters.find("items_per_second");
                if (items != run.counters.end() && items->second.value > 0)
                    convert_ns[convert_row(it->second)][it->second.isa] = 1e9 / items->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, convert_case> convert_runs;
};

void print_convert_summary()
{
    if (convert_ns.empty())
        return;
    const vector_isa best = cpu_vector_isa();
    std::printf("\nconversion alone, data in cache (64 KiB blocks), ns a sample:\n%-16s", "");
    for (int l = 0; l <= int(best); ++l)
        std::printf(" %8s", vector_isa_name(vector_isa(l)));
    std::printf("\n");
    for (const auto &row : convert_ns) {
        std::printf("%-16s", row.first.c_str());
        for (int l = 0; l <= int(best); ++l) {
            const auto it = row.second.find(vector_isa(l));
            std::printf(" %8s", it == row.second.end() ? "-" : ratio_text(it->second, 3).c_str());
        }
        std::printf("\n");
    }
}

// -------------------------------------------------------------- main

// The file's pages dropped from the page cache and read back from storage,
// so that every file lies in the page cache as a file read from storage
// does (the kernel's read-ahead takes large pieces of memory for it); pages
// a program has just written lie in smaller pieces, and a plain read of
// them here ran at 0.7 of the speed.
void refill_page_cache(const std::string &path, std::uint64_t bytes, std::uint8_t *scratch, std::size_t cap)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    for (std::uint64_t done = 0; done < bytes;) {
        const ssize_t got = ::read(fd, scratch, cap);
        if (got <= 0)
            break;
        done += std::uint64_t(got);
    }
    ::close(fd);
}

} // namespace

int main(int argc, char **argv)
{
    options o;
    if (!parse_own_flags(argc, argv, o))
        return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    const bool own_dir = o.dir.empty();
    if (own_dir) {
        const char *tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/seisio_bench.XXXXXX";
        if (!::mkdtemp(&templ[0])) {
            std::perror("mkdtemp");
            return 1;
        }
        o.dir = templ;
    }

    std::vector<bench_file> files;
    for (const bench_file &f : bench::plan_files(o.dir, o.size_mb))
        if (o.only.empty() || o.only.find("," + f.name + ",") != std::string::npos)
            files.push_back(f);
    const auto t0 = clock_type::now();
    int written = 0;
    for (bench_file &f : files) {
        // A file of the planned size that a run before left in DIR is
        // taken as it is.
        const std::uint64_t planned = bench::planned_size(f);
        struct stat st;
        if (!own_dir && planned > 0 && ::stat(f.path.c_str(), &st) == 0 && std::uint64_t(st.st_size) == planned) {
            f.bytes = planned;
            continue;
        }
        if (!bench::write_file(f))
            return 1;
        ++written;
    }
    std::fprintf(stderr, "wrote %d of %zu files of about %llu MiB into %s in %.1f s\n", written,
                 files.size(), static_cast<unsigned long long>(o.size_mb), o.dir.c_str(),
                 seconds_since(t0));
    {
        const auto t1 = clock_type::now();
        std::vector<std::uint8_t> scratch(std::size_t(1) << 20);
        for (const bench_file &f : files)
            refill_page_cache(f.path, f.bytes, scratch.data(), scratch.size());
        std::fprintf(stderr, "page cache of the files dropped and read back from storage in %.1f s\n",
                     seconds_since(t1));
    }

    if (o.write_only) {
        for (const bench_file &f : files)
            std::printf("%s %s %d %d %llu\n", f.name.c_str(), f.path.c_str(), f.ntraces,
                        f.nsamples, static_cast<unsigned long long>(f.bytes));
        return 0;
    }

    for (const bench_file &f : files) {
        const std::string name = f.name + "/" + std::to_string(f.ntraces) + "x" + std::to_string(f.nsamples);
        bench_case bc;
        bc.file = &f;
        for (const bench_file &p : files)
            if (!f.partner.empty() && p.name == f.partner)
                bc.partner = &p;
        benchmark::RegisterBenchmark(name.c_str(), bm_file, bc)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    convert_reporter reporter;
    if (o.only.empty() || o.only.find(",convert,") != std::string::npos) {
        const vector_isa best = cpu_vector_isa();
        for (const int code : {1, 2, 3, 4, 5})
            for (const bool in_place : {false, true}) {
                if (in_place && code != 4)
                    continue;
                for (int l = 0; l <= int(best); ++l) {
                    convert_case c;
                    c.code = code;
                    c.in_place = in_place;
                    c.isa = vector_isa(l);
                    std::string name = "convert/code" + std::to_string(code) + (in_place ? "_in_place/" : "/") +
                                       vector_isa_name(c.isa);
                    benchmark::RegisterBenchmark(name.c_str(), bm_convert, c);
                    reporter.convert_runs[name] = c;
                }
            }
    }
    files_mb = o.size_mb;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_summary();
    print_convert_summary();

    if (own_dir && !o.keep) {
        for (const bench_file &f : files)
            std::remove(f.path.c_str());
        ::rmdir(o.dir.c_str());
    } else {
        std::fprintf(stderr, "files kept in %s\n", o.dir.c_str());
    }
    return 0;
}
