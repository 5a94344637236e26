// Records and pictures for the tests of seisio plot: shot-like records the
// tests write as SEG-2 or SU (each trace a wavelet of peak 1000 at its own
// time, zero elsewhere, with receiver positions), optionally with one more
// sample of 1000 at a chosen trace and time, and the PNGs the program
// writes read back as RGB.
#ifndef IDL_SEISIO_TESTS_PLOT_RECORDS_H
#define IDL_SEISIO_TESTS_PLOT_RECORDS_H

#include "seg2_writer.h"
#include "su_writer.h"
#include "test_support.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plot_records {

struct record {
    bool seg2 = true;
    int ntraces = 24;
    int nsamples = 1000;
    int dt_us = 500;          // the sample interval, microseconds
    int delay_ms = 0;         // the time of the first sample
    int spike_trace = 0;      // from 1; 0: no spike
    int spike_sample = 0;     // from 0
    double spike = 900;       // the spike's value: below the peaks, so that no gain changes
    std::vector<int> lengths; // each trace's own count where given (SEG-2); else nsamples
    std::vector<int> dead;    // traces (from 1) of zeros
    std::vector<double> peaks;  // each trace's wavelet peak where given; else 1000
    bool receivers = true;    // receiver positions 10 + 2.5 t (m) in the headers
};

// The wavelet of trace t (from 1): a Ricker wavelet of 30 Hz centred at
// 40 + 15 (t - 1) ms after the first sample, cut to zero beyond 45 ms of
// its centre.
inline double wavelet(const record &r, int t, int s)
{
    const double centre = 0.040 + 0.015 * (t - 1), time = s * r.dt_us * 1e-6 - centre;
    if (std::fabs(time) > 0.045)
        return 0;
    const double a = M_PI * 30 * time;
    const double peak = std::size_t(t - 1) < r.peaks.size() ? r.peaks[std::size_t(t - 1)] : 1000.0;
    return peak * (1 - 2 * a * a) * std::exp(-a * a);
}

inline std::vector<double> trace_values(const record &r, int t)
{
    const int n = std::size_t(t - 1) < r.lengths.size() ? r.lengths[std::size_t(t - 1)] : r.nsamples;
    std::vector<double> v(std::size_t(n), 0.0);
    bool dead = false;
    for (int d : r.dead)
        dead = dead || d == t;
    for (int s = 0; s < n && !dead; ++s)
        v[std::size_t(s)] = wavelet(r, t, s);
    if (t == r.spike_trace)
        v[std::size_t(r.spike_sample)] = r.spike;
    return v;
}

inline std::string receiver(int t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 10 + 2.5 * t);
    return text;
}

// The record's file bytes.
inline std::vector<std::uint8_t> file_bytes(const record &r)
{
    if (r.seg2) {
        seg2w::file f;
        char interval[32], delay[32];
        std::snprintf(interval, sizeof interval, "%.6f", r.dt_us * 1e-6);
        std::snprintf(delay, sizeof delay, "DELAY %.3f", r.delay_ms * 1e-3);
        for (int t = 1; t <= r.ntraces; ++t) {
            std::vector<std::string> extra{"CHANNEL_NUMBER " + std::to_string(t)};
            if (r.receivers)
                extra.push_back("RECEIVER_LOCATION " + receiver(t));
            seg2w::trace tr = seg2w::make_trace(4, trace_values(r, t), interval, extra);
            tr.strings[0] = delay;
            f.traces.push_back(tr);
        }
        return seg2w::build(f).data;
    }
    std::vector<std::uint8_t> b;
    for (int t = 1; t <= r.ntraces; ++t) {
        const std::vector<double> v = trace_values(r, t);
        const std::vector<float> samples(v.begin(), v.end());
        const std::size_t at = b.size();
        suw::append_trace(b, std::uint16_t(samples.size()), std::uint16_t(r.dt_us), samples, t);
        auto put16 = [&](int offset, int v16) {
            b[at + offset] = std::uint8_t(v16);
            b[at + offset + 1] = std::uint8_t(unsigned(v16) >> 8);
        };
        auto put32 = [&](int offset, std::int32_t v32) {
            for (int k = 0; k < 4; ++k)
                b[at + offset + k] = std::uint8_t(std::uint32_t(v32) >> (8 * k));
        };
        put32(12, t);                              // tracf
        put16(108, r.delay_ms);                    // delrt
        if (r.receivers) {
            put16(70, -100);                       // scalco: centimetres
            put32(80, std::int32_t(1000 + 250 * t));  // gx
        }
    }
    return b;
}

inline std::string write_record(const std::string &name, const record &r)
{
    return ts::write_file(name + (r.seg2 ? ".dat" : ".su"), file_bytes(r));
}

// A PNG read back as 8-bit RGB.
struct picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool read = false;
    const std::uint8_t *at(int x, int y) const
    {
        return rgb.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    }
    bool dark(int x, int y) const
    {
        const std::uint8_t *p = at(x, y);
        return p[0] + p[1] + p[2] < 3 * 100;
    }
};

inline picture read_png(const std::string &path)
{
    picture p;
    int n = 0;
    unsigned char *data = stbi_load(path.c_str(), &p.width, &p.height, &n, 3);
    if (!data)
        return p;
    p.rgb.assign(data, data + std::size_t(p.width) * std::size_t(p.height) * 3);
    stbi_image_free(data);
    p.read = true;
    return p;
}

} // namespace plot_records

#endif
