// Writes the files that the GDL tests read through SEISIO_READ_SEG2 and
// SEISIO_READ_SU, and what GDL must get back from each:
//   <dir>/cases.txt            one line per case: format, expected status,
//                              file name (within <dir>), in reading order
//   <dir>/<file>               the SEG-2 or SU file (absent for "missing")
//   <dir>/<file>.expect        little-endian: LONG ntraces, LONG nsamples,
//                              FLOAT dt, LONG count, then `count` FLOATs:
//                              the array the routine returns, sample after
//                              sample, trace after trace (count 0: the
//                              routine returns the scalar -1.0)
//   <dir>/expected_stderr.txt  everything the library writes to standard
//                              error while GDL reads the cases in order
//   <dir>/columns.txt          SEG-2 files of traces of different lengths:
//                              file name and the PAD to read it with;
//                              <file>.cols what it gives (see add_columns),
//                              columns_stderr.txt the library's warnings
//   <dir>/runs_40x30000.su, cut_last.su, no_samples.sg2, huge_count.sg2:
//                              for TRACES and the refusals
//                              (tests/gdl/CMakeLists.txt)
//
// The expected samples are worked out here from the stored values with the
// library's rules (each format's conversion to float, then descaling by
// DESCALING_FACTOR / STACK in double precision), not by the library.
//
// Usage: make_gdl_cases <output folder>
#include "seg2_writer.h"
#include "su_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct expectation {
    std::int32_t ntraces = 0, nsamples = 0;
    float dt = 0.0f;
    std::vector<float> values;  // empty: no array
};

struct writer {
    std::string dir;
    std::string cases;
    std::string stderr_text;
    std::string columns, columns_stderr;  // the table of traces of different lengths
    bool ok = true;

    void file(const std::string &name, const std::vector<std::uint8_t> &b)
    {
        std::FILE *f = std::fopen((dir + "/" + name).c_str(), "wb");
        if (!f) { std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str()); ok = false; return; }
        if (!b.empty() && std::fwrite(b.data(), 1, b.size(), f) != b.size()) ok = false;
        if (std::fclose(f) != 0) ok = false;
    }

    void add(const char *format, int status, const std::string &name, const std::vector<std::uint8_t> *data,
             const expectation &e, const std::string &err = "")
    {
        if (data) file(name, *data);
        std::vector<std::uint8_t> b;
        seg2w::append32(b, std::uint32_t(e.ntraces));
        seg2w::append32(b, std::uint32_t(e.nsamples));
        std::uint32_t u;
        std::memcpy(&u, &e.dt, 4);
        seg2w::append32(b, u);
        seg2w::append32(b, std::uint32_t(e.values.size()));
        for (float x : e.values) { std::memcpy(&u, &x, 4); seg2w::append32(b, u); }
        file(name + ".expect", b);
        cases += std::string(format) + " " + std::to_string(status) + " " + name + "\n";
        stderr_text += err;
    }
};

std::string line(const char *fmt, int a, int b = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// One trace as the tests lay it out: stored values, the float each converts
// to before descaling, and the descaling strings.
struct trace_case {
    seg2w::trace t;
    std::vector<float> converted;
    std::string descaling, stack;  // "" when the trace has no such string
};

float expected_descaled(float converted, const trace_case &c)
{
    const float factor = c.descaling.empty() ? 0.0f : float(std::atof(c.descaling.c_str()));
    const long stack = c.stack.empty() ? 0 : std::atol(c.stack.c_str());
    if (factor == 0.0f || stack == 0)
        return converted;
    return float(double(converted) * (double(factor) / double(stack)));
}

// Descaling strings for trace i: none, 2.0 / 4, a recorder's 0.001199 / 8,
// a recorder's 2.697400E-003 / 1, and a factor without STACK (not applied).
void descaling_for(int i, trace_case &c)
{
    static const char *const factor[5] = {"", "2.0", "0.001199", "2.697400E-003", "3.0"};
    static const char *const stack[5] = {"", "4", "8", "1", ""};
    c.descaling = factor[i % 5];
    c.stack = stack[i % 5];
}

// A trace of `ns` samples in data format `code` whose values differ for
// every (trace, sample), with each format's extremes in some slots.
trace_case make_case(int code, int i, int ns, const std::string &interval)
{
    trace_case c;
    descaling_for(i, c);
    std::vector<std::string> extra;
    if (!c.descaling.empty()) extra.push_back("DESCALING_FACTOR " + c.descaling);
    if (!c.stack.empty()) extra.push_back("STACK " + c.stack);
    std::vector<double> v(static_cast<std::size_t>(ns));
    for (int j = 0; j < ns; ++j) {
        const int k = i * ns + j;
        double x = 0;
        switch (code) {
        case 1:
            x = k == 1 ? -32768.0 : k == 2 ? 32767.0 : k * 257.0 - 15000.0;
            break;
        case 2:  // the last two round to floats
            x = k == 1 ? -2147483648.0 : k == 2 ? 2147483647.0 : k == 3 ? 16777217.0 : k * 123457.0 - 5e6;
            break;
        case 4:
            x = k == 1 ? 1e-30 : k == 2 ? -2.5e10 : double(float(k * 0.37 - 11.0));
            break;
        case 5:  // the last is below float's normal range
            x = k == 1 ? 123456.789012345 : k == 2 ? 1e-40 : 0.1 * k - 1.0 / 3.0;
            break;
        default:
            break;
        }
        v[std::size_t(j)] = x;
    }
    if (code == 3) {
        // Explicit exponents and mantissas, including -2^30 (0x8000 << 15)
        // and 32767 << 15.
        std::vector<int> e(static_cast<std::size_t>(ns));
        std::vector<std::uint16_t> m(static_cast<std::size_t>(ns));
        for (int j = 0; j < ns; ++j) {
            const int k = i * ns + j;
            e[std::size_t(j)] = (i + j) % 16;
            m[std::size_t(j)] = std::uint16_t(std::int16_t(k * 331 - 9000));
            if (k == 1) { e[1] = 15; m[1] = 0x8000; }
            if (k == 2) { e[2] = 15; m[2] = 0x7FFF; }
        }
        c.t = seg2w::make_trace(4, {}, interval, extra);
        c.t.code = 3;
        c.t.nsamples = std::uint32_t(ns);
        c.t.data = seg2w::encode_20bit_raw(e, m);
        for (int j = 0; j < ns; ++j)
            c.converted.push_back(float(std::int32_t(std::int16_t(m[std::size_t(j)])) *
                                        (std::int32_t(1) << e[std::size_t(j)])));
        return c;
    }
    c.t = seg2w::make_trace(code, v, interval, extra);
    for (double x : v) {
        switch (code) {
        case 1: c.converted.push_back(float(std::int16_t(x))); break;
        case 2: c.converted.push_back(float(std::int32_t(x))); break;
        default: c.converted.push_back(float(x)); break;
        }
    }
    return c;
}

// The library's warnings for neighbouring traces whose sample counts
// differ, as its header query writes them (the trace read writes them
// again).
std::string count_warnings(const std::vector<trace_case> &traces)
{
    std::string s;
    for (std::size_t i = 1; i < traces.size(); ++i)
        if (traces[i].t.nsamples != traces[i - 1].t.nsamples)
            s += line("ERROR: The number of samples for traces %3d and %3d differ.\n", int(i), int(i + 1));
    return s;
}

// The array SEISIO_READ_SEG2 returns for these traces: [largest count,
// traces], trace i's samples at the top of column i, `pad` below them.
std::vector<float> columns(const std::vector<trace_case> &traces, std::int32_t &largest, float pad)
{
    largest = 0;
    for (const auto &c : traces) largest = std::max(largest, std::int32_t(c.t.nsamples));
    std::vector<float> v(traces.size() * std::size_t(largest), pad);
    for (std::size_t i = 0; i < traces.size(); ++i)
        for (std::size_t j = 0; j < traces[i].converted.size(); ++j)
            v[i * std::size_t(largest) + j] = expected_descaled(traces[i].converted[j], traces[i]);
    return v;
}

seg2w::file seg2_file(const std::vector<trace_case> &traces)
{
    seg2w::file f;
    f.strings = {"ACQUISITION_DATE 14/MAR/2024", "INSTRUMENT IDL_SEISIO TEST WRITER"};
    for (const auto &c : traces) f.traces.push_back(c.t);
    return f;
}

// A SEG-2 file of the given traces and what reading it gives (the library's
// warnings about differing counts expected on standard error).
void add_seg2(writer &w, const std::string &name, const std::vector<trace_case> &traces, const std::string &interval)
{
    const std::vector<std::uint8_t> b = seg2w::build(seg2_file(traces)).data;
    expectation e;
    e.ntraces = std::int32_t(traces.size());
    e.dt = float(std::atof(interval.c_str()));
    e.values = columns(traces, e.nsamples, 0.0f);
    const std::string warn = count_warnings(traces);
    w.add("seg2", 0, name, &b, e, warn + warn);
}

// A SEG-2 file whose traces differ in length, read with PAD (`pad_text` as
// GDL takes it, "" for no PAD): a line "<file> <pad>" in columns.txt and
// <file>.cols, little-endian: LONG ntraces, LONG largest count, FLOAT dt,
// ntraces LONG counts, then the whole array as FLOATs.
void add_columns(writer &w, const std::string &name, const std::vector<trace_case> &traces,
                 const std::string &pad_text, float pad)
{
    w.file(name, seg2w::build(seg2_file(traces)).data);
    std::int32_t largest = 0;
    const std::vector<float> v = columns(traces, largest, pad);
    std::vector<std::uint8_t> b;
    seg2w::append32(b, std::uint32_t(traces.size()));
    seg2w::append32(b, std::uint32_t(largest));
    const float dt = 0.00025f;
    std::uint32_t u;
    std::memcpy(&u, &dt, 4);
    seg2w::append32(b, u);
    for (const auto &c : traces) seg2w::append32(b, c.t.nsamples);
    for (float x : v) { std::memcpy(&u, &x, 4); seg2w::append32(b, u); }
    w.file(name + ".cols", b);
    w.columns += name + " " + (pad_text.empty() ? "none" : pad_text) + "\n";
    const std::string warn = count_warnings(traces);
    w.columns_stderr += warn + warn;
}

void add_su(writer &w, const std::string &name, int ntraces, int ns, std::uint16_t dt_us,
            suw::order order = suw::order::little)
{
    const std::vector<std::uint8_t> b = suw::make_file(ntraces, std::uint16_t(ns), dt_us, order);
    expectation e;
    e.ntraces = ntraces;
    e.nsamples = ns;
    e.dt = float(double(dt_us) * 1e-6);
    for (int i = 0; i < ntraces; ++i)
        for (int j = 0; j < ns; ++j) e.values.push_back(suw::sample_value(i, j));
    w.add("su", 0, name, &b, e);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_gdl_cases <output folder>\n");
        return 2;
    }
    writer w;
    w.dir = argv[1];

    // Every data format code, five traces of twelve samples, each trace with
    // its own descaling; a different interval string per file.
    const char *const intervals[6] = {"", "0.00025", "2.5E-4", "0.000125", "0.001", "0.0005"};
    for (int code = 1; code <= 5; ++code) {
        std::vector<trace_case> traces;
        for (int i = 0; i < 5; ++i) traces.push_back(make_case(code, i, 12, intervals[code]));
        add_seg2(w, "code" + std::to_string(code) + ".sg2", traces, intervals[code]);
    }
    // The five formats in one file, a trace of each.
    {
        std::vector<trace_case> traces;
        for (int code = 1; code <= 5; ++code) traces.push_back(make_case(code, code - 1, 16, "0.00025"));
        add_seg2(w, "mixed_codes.sg2", traces, "0.00025");
    }
    // A larger packed 20-bit file, as recorders write them.
    {
        std::vector<trace_case> traces;
        for (int i = 0; i < 24; ++i) traces.push_back(make_case(3, i, 1024, "0.00025"));
        add_seg2(w, "code3_24x1024.sg2", traces, "0.00025");
    }
    // One trace: GDL drops the trailing dimension of 1.
    add_seg2(w, "one_trace.sg2", {make_case(4, 1, 8, "0.002")}, "0.002");

    // Traces of different lengths, each in its own column below which the
    // rest is 0.0 (the default PAD).
    add_seg2(w, "unequal_longest_first.sg2",
             {make_case(2, 0, 8, "0.00025"), make_case(2, 1, 4, "0.00025"), make_case(2, 2, 8, "0.00025")},
             "0.00025");
    add_seg2(w, "unequal_longest_last.sg2",
             {make_case(1, 0, 4, "0.00025"), make_case(1, 1, 8, "0.00025"), make_case(1, 2, 12, "0.00025")},
             "0.00025");

    // The table of traces of different lengths: every data format code, each
    // order of lengths (the longest first, last, in the middle, a trace of
    // none first and inside), with PAD absent, NaN or a number.  Lengths are
    // multiples of 4, as the packed 20-bit format stores samples in fours.
    {
        const std::vector<std::vector<int>> orders = {{12, 4, 8}, {4, 8, 12}, {4, 16, 8, 8}, {0, 8, 4}, {8, 0, 0, 4}};
        const char *const pad_text[3] = {"", "!values.f_nan", "-999.5"};
        const float pad[3] = {0.0f, std::nanf(""), -999.5f};
        int k = 0;
        for (int code = 1; code <= 5; ++code)
            for (std::size_t o = 0; o < orders.size(); ++o, ++k) {
                std::vector<trace_case> traces;
                for (std::size_t i = 0; i < orders[o].size(); ++i)
                    traces.push_back(make_case(code, int(i), orders[o][i], "0.00025"));
                add_columns(w, "columns_code" + std::to_string(code) + "_order" + std::to_string(o) + ".sg2",
                            traces, pad_text[k % 3], pad[k % 3]);
            }
        // The five formats in one file, of five lengths; one trace.
        std::vector<trace_case> traces;
        for (int code = 1; code <= 5; ++code) traces.push_back(make_case(code, code - 1, 4 * ((code * 3) % 5 + 1), "0.00025"));
        add_columns(w, "columns_mixed_codes.sg2", traces, "-1", -1.0f);
        add_columns(w, "columns_one_trace.sg2", {make_case(3, 0, 8, "0.00025")}, "!values.f_nan", std::nanf(""));
    }

    add_su(w, "seven_traces.su", 7, 13, 500);
    add_su(w, "gather_48x2000.su", 48, 2000, 250);
    add_su(w, "one_trace.su", 1, 5, 250);
    // The big-endian twins of two of them read to the same values.
    add_su(w, "seven_traces_be.su", 7, 13, 500, suw::order::big);
    add_su(w, "gather_48x2000_be.su", 48, 2000, 250, suw::order::big);

    // Failures of the header query: no array, STATUS 1, NTRACES and
    // NSAMPLES 0.
    {
        std::vector<std::uint8_t> su = suw::make_file(3, 10, 250);
        std::vector<std::uint8_t> more = suw::make_file(1, 11, 250);
        su.insert(su.end(), more.begin(), more.end());
        w.add("su", 1, "ns_changes.su", &su, expectation{},
              "Function read_segy_header_su.\nNumber of samples changed on trace 4.\n");
    }
    {
        seg2w::file f;
        f.traces.push_back(make_case(1, 0, 4, "0.00025").t);
        f.id = 0x553A;
        const std::vector<std::uint8_t> b = seg2w::build(f).data;
        w.add("seg2", 1, "reversed.sg2", &b, expectation{},
              "The byte order is reversed --- The file cannot be\nread with this function.\n");
    }
    w.add("seg2", 1, "missing.sg2", nullptr, expectation{},
          "Unable to open file " + w.dir + "/missing.sg2.\n");
    w.add("su", 1, "missing.su", nullptr, expectation{}, "Unable to open file " + w.dir + "/missing.su.\n");

    // A long SU file for TRACES: a run of consecutive traces longer than one
    // read of 4 MiB takes.
    {
        const std::vector<std::uint8_t> b = suw::make_file(40, 30000, 250);
        w.file("runs_40x30000.su", b);
        // Its last trace cut short, and a SEG-2 file whose traces hold no
        // samples: for the refusals.
        w.file("cut_last.su", std::vector<std::uint8_t>(b.begin(), b.end() - 8));
        w.file("no_samples.sg2", seg2w::build(seg2_file({make_case(4, 0, 0, "0.00025"),
                                                          make_case(4, 1, 0, "0.00025")})).data);
        // A trace whose descriptor block claims far more samples than the
        // file holds (the header query reads no samples and lets it pass).
        std::vector<trace_case> huge = {make_case(4, 0, 4, "0.00025"), make_case(4, 1, 4, "0.00025")};
        huge[1].t.nsamples = 1000000000u;
        w.file("huge_count.sg2", seg2w::build(seg2_file(huge)).data);
    }

    w.file("cases.txt", std::vector<std::uint8_t>(w.cases.begin(), w.cases.end()));
    w.file("columns.txt", std::vector<std::uint8_t>(w.columns.begin(), w.columns.end()));
    w.file("columns_stderr.txt", std::vector<std::uint8_t>(w.columns_stderr.begin(), w.columns_stderr.end()));
    w.file("expected_stderr.txt", std::vector<std::uint8_t>(w.stderr_text.begin(), w.stderr_text.end()));
    return w.ok ? 0 : 1;
}
