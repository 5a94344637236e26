// A small survey for the tests of seisio report: clean records (float and
// integer samples, smooth waves and noise, SEG-2 and SU, one in a
// subfolder) beside one record of each thing the report flags, and a file
// of another kind.  Written into a folder of its own.
#ifndef IDL_SEISIO_TESTS_SURVEY_WRITER_H
#define IDL_SEISIO_TESTS_SURVEY_WRITER_H

#include "seg2_writer.h"
#include "su_writer.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace survey {

constexpr int traces = 8;
constexpr int samples = 1500;
constexpr double pi = 3.14159265358979323846;

// A pseudo-random value in [-1, 1), the same on every run.
inline double noise(std::uint32_t &state)
{
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 23) - 1.0;
}

// A record's traces as floats: a wavelet that moves out with the trace,
// under a little noise.
inline std::vector<double> signal(int trace, int shot, int n = samples)
{
    std::uint32_t state = std::uint32_t(shot * 131 + trace * 7 + 1);
    std::vector<double> v(static_cast<std::size_t>(n));
    const double t0 = 0.05 + 0.01 * trace;
    for (int j = 0; j < n; ++j) {
        const double t = j * 0.00025 - t0;
        v[std::size_t(j)] = std::exp(-t * t / 0.0002) * std::cos(2 * pi * 40 * t) + 0.02 * noise(state);
    }
    return v;
}

struct record_spec {
    int shot = 0;                       // source at 10 x shot, receivers from there
    std::string interval = "0.00025";
    std::vector<std::string> file_strings;
    std::vector<std::vector<double>> values;  // one per trace
    std::vector<int> codes;                   // format code per trace (4 when missing)
};

inline record_spec clean(int shot)
{
    record_spec r;
    r.shot = shot;
    r.file_strings = {"ACQUISITION_DATE 09/JUN/2017", "ACQUISITION_TIME 16:" + std::to_string(10 + shot % 40) + ":05"};
    for (int t = 0; t < traces; ++t)
        r.values.push_back(signal(t, shot));
    return r;
}

inline seg2w::bytes seg2_bytes(const record_spec &r)
{
    seg2w::file f;
    f.strings = r.file_strings;
    for (std::size_t t = 0; t < r.values.size(); ++t) {
        const int code = t < r.codes.size() ? r.codes[t] : 4;
        f.traces.push_back(seg2w::make_trace(
            code, r.values[t], r.interval,
            {"CHANNEL_NUMBER " + std::to_string(t + 1), "SOURCE_LOCATION " + std::to_string(10 * r.shot) + ".0",
             "RECEIVER_LOCATION " + std::to_string(10 * r.shot + 5 + 2 * int(t)) + ".0"}));
    }
    return seg2w::build(f).data;
}

inline void put32(seg2w::bytes &b, std::size_t at, std::int32_t v) { seg2w::put32(b, at, std::uint32_t(v)); }

// An SU record, little-endian: fldr, coordinates in centimetres (scalco
// -100), the delay and the acquisition time in its words.
inline seg2w::bytes su_bytes(int shot)
{
    suw::bytes b;
    for (int t = 0; t < traces; ++t) {
        std::vector<float> s;
        for (double x : signal(t, shot))
            s.push_back(float(x));
        const std::size_t at = b.size();
        suw::append_trace(b, samples, 250, s, t + 1);
        put32(b, at + 8, shot);                               // fldr
        seg2w::put16(b, at + 70, std::uint16_t(-100));        // scalco
        put32(b, at + 72, 1000 * shot);                       // sx
        put32(b, at + 80, 1000 * shot + 500 + 200 * t);       // gx
        seg2w::put16(b, at + 108, 4);                         // delrt, ms
        seg2w::put16(b, at + 156, 2017);                      // year
        seg2w::put16(b, at + 158, 160);                       // day: 9 June
        seg2w::put16(b, at + 160, 17);
        seg2w::put16(b, at + 162, 30);
        seg2w::put16(b, at + 164, 0);
    }
    return b;
}

// What each file of the survey is, by its path in the folder: its flags
// and the traces listed with them (from 1).
struct expected {
    std::vector<std::string> flags;
    std::vector<int> dead, clipped;
};

inline void write(const std::filesystem::path &p, const seg2w::bytes &b)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

// Writes the survey into `dir`; the files in the order of the report's
// rows (natural order of names, a subfolder at its name's place) with
// what the report should say of each.  notes.txt is no record: no row.
inline std::vector<std::pair<std::string, expected>> write_survey(const std::filesystem::path &dir)
{
    std::vector<std::pair<std::string, expected>> rows;
    auto add = [&](const std::string &name, const seg2w::bytes &b, expected e) {
        write(dir / name, b);
        rows.emplace_back(name, std::move(e));
    };
    {
        std::ofstream notes(dir / "notes.txt");
        notes << "line 7, day 2: shots 9 to 20\n";
    }
    // Clean: float samples.
    add("shot9.dat", seg2_bytes(clean(9)), {});
    // Clean: integer samples, a smooth slow wave of 16-bit counts and
    // coarse noise of a few counts: neither repeats its peak as clipping
    // does.
    {
        record_spec r = clean(10);
        r.codes = {1, 1, 2, 2};
        std::uint32_t state = 99;
        r.values[0].assign(samples, 0);
        r.values[1].assign(samples, 0);
        for (int j = 0; j < samples; ++j) {
            r.values[0][std::size_t(j)] = std::round(3000 * std::sin(2 * pi * 4 * j * 0.00025));
            r.values[1][std::size_t(j)] = std::round(3 * noise(state));
        }
        for (double &x : r.values[2])
            x = std::round(x * 20000);
        for (double &x : r.values[3])
            x = std::round(x * 50);
        add("shot10.dat", seg2_bytes(r), {});
    }
    add("shot11.su", su_bytes(11), {});
    {
        record_spec r = clean(12);
        r.values[2].assign(samples, 0.0);
        r.values[6].assign(samples, 5.0);
        add("shot12.dat", seg2_bytes(r), {{"dead-traces"}, {3, 7}, {}});
    }
    {
        // A recorder's clipping: trace 2 driven past full scale (0.4).
        record_spec r = clean(13);
        for (double &x : r.values[1])
            x = std::max(-0.4, std::min(0.4, 3 * x));
        add("shot13.dat", seg2_bytes(r), {{"clipped-traces"}, {}, {2}});
    }
    {
        // Trace 4 shorter; trace 6, after it, dead: each trace is judged
        // on its own samples.
        record_spec r = clean(14);
        r.values[3].resize(1000);
        r.values[5].assign(samples, 0.25);
        add("shot14.dat", seg2_bytes(r), {{"dead-traces", "unequal-traces"}, {6}, {}});
    }
    {
        record_spec r = clean(15);
        for (auto &v : r.values)
            v.resize(1000);
        add("shot15.dat", seg2_bytes(r), {{"ns-change"}, {}, {}});
    }
    {
        record_spec r = clean(16);
        r.interval = "0.0005";
        add("shot16.dat", seg2_bytes(r), {{"dt-change"}, {}, {}});
    }
    // The same field record twice: SHOT_SEQUENCE_NUMBER 17 in shot18.dat.
    add("shot17.dat", seg2_bytes(clean(17)), {{"duplicate-record"}, {}, {}});
    {
        record_spec r = clean(18);
        r.file_strings.push_back("SHOT_SEQUENCE_NUMBER 17");
        add("shot18.dat", seg2_bytes(r), {{"duplicate-record"}, {}, {}});
    }
    {
        // Cut short in its traces' samples: the trace read fails.
        seg2w::bytes b = seg2_bytes(clean(19));
        b.resize(b.size() / 2);
        add("shot19.dat", b, {{"unreadable"}, {}, {}});
    }
    add("sub/shot20.dat", seg2_bytes(clean(20)), {});
    return rows;
}

} // namespace survey

#endif
