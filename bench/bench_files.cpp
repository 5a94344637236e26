/*
 * Generates the benchmark's input files from a fixed formula, so that any sample can be computed
 * again instead of being kept. Planning only fills in descriptions; writing turns one description
 * into a file, with one trace in memory at a time. The expected values come from the same value
 * functions as the stored ones, so a change to such a function alters both sides together. A SEG-2
 * head holds the position of every trace, worked out before any trace is written, so the sizing
 * pass and the writing pass must agree on each trace's bytes.
 */
#include "bench_files.h"

#include "common/float_conv.h"
#include "seg2_writer.h"
#include "su_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace bench {

namespace {

constexpr std::uint64_t mib = std::uint64_t(1) << 20;

// A well-mixed 32-bit value for sample j of trace i: the samples cover each
// format's whole range, as recorded noise does.
std::uint32_t mix(std::int64_t i, std::int64_t j)
{
    // The products wrap modulo 2^64, which unsigned arithmetic allows. Without the + 1, trace 0
    // sample 0 would start at zero and stay zero through every later step.
    std::uint64_t x = std::uint64_t(i) * 0x9E3779B97F4A7C15ULL + std::uint64_t(j) * 0xBF58476D1CE4E5B9ULL + 1;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 29;
    return std::uint32_t(x);
}

// The stored values, by format.
std::int16_t value16(std::int64_t i, std::int64_t j) { return std::int16_t(mix(i, j)); }
std::int32_t value32(std::int64_t i, std::int64_t j) { return std::int32_t(mix(i, j)); }
// Exponent and mantissa take separate bits of one mixed value: the low 4 bits give 0 to 15, the
// high 16 bits the signed mantissa.
int exponent20(std::int64_t i, std::int64_t j) { return int(mix(i, j) & 15); }
std::int16_t mantissa20(std::int64_t i, std::int64_t j) { return std::int16_t(mix(i, j) >> 16); }
// The shift leaves a 24-bit signed integer, which a float holds exactly, and the factor is 1/256,
// so nothing is rounded. Values run from -32768 to just under 32768.
float value_f32(std::int64_t i, std::int64_t j) { return float(std::int32_t(mix(i, j)) >> 8) * 0.00390625f; }
double value_f64(std::int64_t i, std::int64_t j) { return double(std::int32_t(mix(i, j))) / 7.0; }

double bytes_per_sample(int code)
{
    switch (code) {
    case 1: return 2;
    // Four samples share 10 bytes: one 16-bit word of exponents and four 16-bit mantissas.
    case 3: return 2.5;
    case 5: return 8;
    default: return 4;
    }
}

// Rounds down to a multiple of 4, but never below 4, because code 3 stores samples in groups of
// four: 4003 gives 4000, 3 gives 4. The cap keeps the result within a signed 32-bit count.
std::int32_t round4(std::uint64_t n)
{
    n = std::min<std::uint64_t>(n, 0x7FFFFFF0u);
    n -= n % 4;
    return std::int32_t(n < 4 ? 4 : n);
}

struct file_closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// Returns an empty pointer once the failure is reported. The buffer is set here because setvbuf
// must come before any other operation on the stream.
file_ptr create(const std::string &path)
{
    file_ptr f(std::fopen(path.c_str(), "wb"));
    if (!f)
        std::fprintf(stderr, "cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    else
        std::setvbuf(f.get(), nullptr, _IOFBF, 1 << 20);
    return f;
}

bool put(std::FILE *f, const seg2w::bytes &b, const std::string &path)
{
    if (b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size())
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

// A trace descriptor block with the strings a field recorder writes.
seg2w::bytes trace_block(const bench_file &f, std::int64_t i, int T)
{
    char channel[48], receiver[48], descale[48], stk[32];
    std::snprintf(channel, sizeof channel, "CHANNEL_NUMBER %lld", static_cast<long long>(i + 1));
    std::snprintf(receiver, sizeof receiver, "RECEIVER_LOCATION %lld.0", static_cast<long long>(i * 2));
    std::snprintf(descale, sizeof descale, "DESCALING_FACTOR %g", double(descaling_factor));
    std::snprintf(stk, sizeof stk, "STACK %d", stack);
    const char *strings[] = {channel, "DELAY 0.000", descale, "LOW_CUT_FILTER 0 0",
                             "NOTCH_FREQUENCY 0", receiver, "SAMPLE_INTERVAL 0.00025",
                             "SOURCE_LOCATION 0.0", stk, "RAW_RECORD 1001.DAT"};
    // The first 32 bytes are reserved now and filled in last, since the block's own size is known
    // only after the strings and the padding.
    seg2w::bytes block(32, 0);
    // The comparisons with descale and stk are between pointers, not texts. They work because the
    // array holds the addresses of those same buffers.
    for (const char *s : strings)
        if (f.descaled || (s != descale && s != stk))
            seg2w::append_string(block, s, T);
    seg2w::append16(block, 0);
    while (block.size() % 4)
        block.push_back(0);
    // Must match the sum in seg2_head, or the trace pointers drift. With a count from round4 the
    // product is whole: 4000 samples in code 3 take 10,000 bytes.
    const std::uint64_t data_bytes = std::uint64_t(bytes_per_sample(f.code) * double(f.nsamples));
    seg2w::put16(block, 0, 0x4422);
    seg2w::put16(block, 2, std::uint16_t(block.size()));
    seg2w::put32(block, 4, std::uint32_t(data_bytes));
    seg2w::put32(block, 8, std::uint32_t(f.nsamples));
    block[12] = std::uint8_t(f.code);
    return block;
}

void trace_data(const bench_file &f, std::int64_t i, seg2w::bytes &out)
{
    out.clear();
    const std::int64_t ns = f.nsamples;
    switch (f.code) {
    case 1:
        for (std::int64_t j = 0; j < ns; ++j)
            seg2w::append16(out, std::uint16_t(value16(i, j)));
        break;
    case 2:
        for (std::int64_t j = 0; j < ns; ++j)
            seg2w::append32(out, std::uint32_t(value32(i, j)));
        break;
    case 3:
        // Sample k of a group has its exponent in bits 4k to 4k+3, so exponents 1, 2, 3, 4 give
        // 0x4321. Whole groups are written, so the count has to be a multiple of 4.
        for (std::int64_t j = 0; j < ns; j += 4) {
            std::uint16_t e = 0;
            for (int k = 0; k < 4; ++k)
                e = std::uint16_t(e | (exponent20(i, j + k) << (4 * k)));
            seg2w::append16(out, e);
            for (int k = 0; k < 4; ++k)
                seg2w::append16(out, std::uint16_t(mantissa20(i, j + k)));
        }
        break;
    case 4:
        for (std::int64_t j = 0; j < ns; ++j) {
            const float v = value_f32(i, j);
            std::uint32_t u;
            // Copies the bit pattern; a cast would convert the value to an integer instead.
            std::memcpy(&u, &v, 4);
            seg2w::append32(out, u);
        }
        break;
    case 5:
        for (std::int64_t j = 0; j < ns; ++j) {
            const double v = value_f64(i, j);
            std::uint64_t u;
            std::memcpy(&u, &v, 8);
            seg2w::append64(out, u);
        }
        break;
    default:
        break;
    }
}

// The file descriptor block, the trace pointers and the file strings; the
// file's size goes to *size.
seg2w::bytes seg2_head(const bench_file &f, std::uint64_t *size)
{
    const int T = 1;
    const std::uint32_t N = std::uint32_t(f.ntraces);
    // Stored below in 16 bits, which limits N to 16383: 4 * 16383 is 65532, while 16384 traces
    // would need 65536.
    const std::uint32_t M = 4 * N;
    seg2w::bytes head(32 + M, 0);
    seg2w::put16(head, 0, 0x3A55);
    seg2w::put16(head, 2, 1);
    seg2w::put16(head, 4, std::uint16_t(M));
    seg2w::put16(head, 6, std::uint16_t(N));
    head[8] = T;
    head[11] = 1;
    head[12] = 0x0A;
    const char *file_strings[] = {"ACQUISITION_DATE 01/JAN/2024", "ACQUISITION_TIME 12:00:00",
                                  "INSTRUMENT BENCH 0001", "TRACE_SORT AS_ACQUIRED", "UNITS METERS",
                                  "NOTE written by the idl_seisio benchmark"};
    for (const char *s : file_strings)
        seg2w::append_string(head, s, T);
    seg2w::append16(head, 0);
    while (head.size() % 4)
        head.push_back(0);

    // The trace pointers need every block's size first.
    const std::uint64_t data_bytes = std::uint64_t(bytes_per_sample(f.code) * double(f.nsamples));
    std::uint64_t at = head.size();
    for (std::uint32_t i = 0; i < N; ++i) {
        // Checks where each trace starts. An empty result means failure to the callers, as a
        // finished head has at least 32 bytes; *size is then left untouched.
        if (at > 0x7FFFFFFFu) {
            std::fprintf(stderr, "%s: too large for 32-bit trace pointers\n", f.path.c_str());
            return {};
        }
        seg2w::put32(head, 32 + 4 * std::size_t(i), std::uint32_t(at));
        // Each block is built just to be measured, because its strings lengthen with the digits of
        // the trace number.
        at += trace_block(f, i, T).size() + data_bytes;
    }
    *size = at;
    return head;
}

bool write_seg2(bench_file &f)
{
    std::uint64_t size = 0;
    const seg2w::bytes head = seg2_head(f, &size);
    // Checked before the file is opened, so a plan that is too large does not truncate a file
    // already at that path.
    if (head.empty())
        return false;
    file_ptr out = create(f.path);
    if (!out || !put(out.get(), head, f.path))
        return false;
    // Has to equal T in seg2_head, since the block sizes measured there assume it.
    const int T = 1;
    const std::uint32_t N = std::uint32_t(f.ntraces);
    seg2w::bytes data;
    for (std::uint32_t i = 0; i < N; ++i) {
        trace_data(f, i, data);
        if (!put(out.get(), trace_block(f, i, T), f.path) || !put(out.get(), data, f.path))
            return false;
    }
    f.bytes = size;
    // The flush brings out a failed write of bytes still buffered; file_closer drops the result of
    // fclose.
    return std::fflush(out.get()) == 0;
}

bool write_su(bench_file &f)
{
    file_ptr out = create(f.path);
    if (!out)
        return false;
    std::vector<float> samples(std::size_t(f.nsamples));
    suw::bytes trace;
    for (std::int32_t i = 0; i < f.ntraces; ++i) {
        for (std::int32_t j = 0; j < f.nsamples; ++j)
            samples[std::size_t(j)] = value_f32(i, j);
        trace.clear();
        // The count is passed in 16 bits, so an SU plan must stay at or below 65,535 samples a
        // trace.
        suw::append_trace(trace, std::uint16_t(f.nsamples), 250, samples, i + 1);
        if (f.big_endian)
            trace = suw::twin(trace);
        if (!put(out.get(), trace, f.path))
            return false;
    }
    // Each trace is a 240-byte header plus 4 bytes a sample, 16,240 bytes for 4000 samples.
    // planned_size repeats this formula, so change both together.
    f.bytes = std::uint64_t(f.ntraces) * (240 + 4 * std::uint64_t(f.nsamples));
    return std::fflush(out.get()) == 0;
}

} // namespace

std::vector<bench_file> plan_files(const std::string &dir, std::uint64_t size_mb)
{
    const std::uint64_t size = std::max<std::uint64_t>(size_mb, 1) * mib;
    std::vector<bench_file> files;
    // A few thousand traces each; the sample count fills the size.
    const std::int32_t ntr = std::int32_t(std::clamp<std::uint64_t>(size_mb * 16, 4, 4096));
    for (int code = 1; code <= 5; ++code) {
        bench_file f;
        f.name = "seg2_code" + std::to_string(code);
        f.path = dir + "/" + f.name + ".sg2";
        f.code = code;
        f.ntraces = ntr;
        // Counts sample bytes only, so the file comes out a little over the size. At 256 MiB there
        // are 4096 traces, and code 3 gets 26,214 samples, rounded down to 26,212.
        f.nsamples = round4(std::uint64_t(double(size) / (double(ntr) * bytes_per_sample(code))));
        // Every code within 10 % of its ideal converter; code 3 also at
        // half the plain read.
        f.min_ideal_ratio = 0.9;
        f.min_read_ratio = code == 3 ? 0.5 : 0;
        files.push_back(f);
    }
    {
        // Code 4 without the descaling strings: the read alone.
        bench_file f = files[3];
        // The copy is of code 4 because the loop above pushes the codes in order from 1;
        // reordering it would change which file is copied.
        f.name = "seg2_code4_raw";
        f.path = dir + "/" + f.name + ".sg2";
        f.descaled = false;
        f.min_ideal_ratio = 0;
        files.push_back(f);
    }
    {
        // 16,000 traces of 4,000 samples (16 KB) at the default size.
        bench_file f;
        f.name = "su";
        f.path = dir + "/" + f.name + ".su";
        f.fmt = format::su;
        f.nsamples = 4000;
        f.ntraces = std::int32_t(std::clamp<std::uint64_t>(size_mb * 16000 / 256, 4, 0x7FFFFFFF));
        f.min_read_ratio = 0.9;
        f.max_scan_ratio = 0.1;
        files.push_back(f);
        // The same file as a big-endian machine writes it, timed beside
        // the little-endian one: within a few per cent of its speed.
        f.name = "su_be";
        f.path = dir + "/" + f.name + ".su";
        f.big_endian = true;
        f.partner = "su";
        // The copy still carries the targets of "su"; zero clears them and leaves only the partner
        // ratio.
        f.min_read_ratio = 0;
        f.max_scan_ratio = 0;
        f.min_partner_ratio = 0.97;
        files.push_back(f);
    }
    {
        // As many traces as the trace pointer sub-block can point at.
        bench_file f;
        f.name = "seg2_16383";
        f.path = dir + "/" + f.name + ".sg2";
        f.code = 4;
        f.ntraces = 16383;
        // At 256 MiB this gives 4096 samples a trace, at 1 MiB only 16.
        f.nsamples = round4(size / (16383 * 4));
        f.max_header_ratio = 0.1;
        files.push_back(f);
    }
    return files;
}

bool write_file(bench_file &f)
{
    return f.fmt == format::su ? write_su(f) : write_seg2(f);
}

std::uint64_t planned_size(const bench_file &f)
{
    if (f.fmt == format::su)
        return std::uint64_t(f.ntraces) * (240 + 4 * std::uint64_t(f.nsamples));
    // Lays out the whole head, measuring every descriptor block, without touching the disk.
    std::uint64_t size = 0;
    return seg2_head(f, &size).empty() ? 0 : size;
}

std::vector<std::uint8_t> sample_block(int code, std::int32_t nsamples)
{
    bench_file f;
    f.code = code;
    f.nsamples = nsamples;
    seg2w::bytes out;
    trace_data(f, 0, out);
    return out;
}

float expected_sample(const bench_file &f, std::int64_t i, std::int64_t j)
{
    // Returns before the scaling below, because descaled is true by default and applies to SEG-2
    // only.
    if (f.fmt == format::su)
        return value_f32(i, j);
    float v = 0;
    switch (f.code) {
    case 1: v = float(value16(i, j)); break;
    case 2: v = float(value32(i, j)); break;
    // The largest magnitude is 32768 * 2^15 = 2^30, which fits in 32 bits. Mantissa -3 with
    // exponent 4 gives -48.
    case 3: v = float(std::int32_t(mantissa20(i, j)) * (std::int32_t(1) << exponent20(i, j))); break;
    case 4: v = value_f32(i, j); break;
    case 5: v = to_float(value_f64(i, j)); break;
    default: break;
    }
    if (!f.descaled)
        return v;
    // Scaling is done in double and rounded to float once at the end: a stored 1000 becomes about
    // 3.125, from 0.0125 / 4.
    const double scale = double(descaling_factor) / double(stack);
    return to_float(double(v) * scale);
}

// A small shot record as a field recorder writes it: 24 channels of 1500
// float samples, each trace with the strings of such a recorder.
std::vector<std::uint8_t> shot_record(int shot)
{
    seg2w::file f;
    f.strings = {"ACQUISITION_DATE 09/JUN/2017", "ACQUISITION_TIME 16:55:09", "INSTRUMENT BENCH 0001",
                 "TRACE_SORT AS_ACQUIRED", "UNITS METERS", "NOTE shot " + std::to_string(shot)};
    for (int ch = 0; ch < 24; ++ch) {
        // For a shot number of zero or more the remainder is 0 to 2000, so samples lie between -1
        // and 1. Channel 1, sample 0 of shot 1000 gives 8919 % 2001 = 915, stored as -0.085.
        std::vector<double> v(1500);
        for (std::size_t j = 0; j < v.size(); ++j)
            v[j] = double((ch * 7919 + int(j) * 104729 + shot) % 2001 - 1000) * 0.001;
        f.traces.push_back(seg2w::make_trace(
            4, v, "0.001",
            {"CHANNEL_NUMBER " + std::to_string(ch + 1), "DESCALING_FACTOR 2.697400E-003", "STACK 1",
             "RECEIVER_LOCATION " + std::to_string(2 * ch) + ".00", "SOURCE_LOCATION -5.00",
             "RAW_RECORD " + std::to_string(shot) + ".dat"}));
    }
    return seg2w::build(f).data;
}

} // namespace bench
