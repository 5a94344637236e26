// Writes a synthetic shot record as a field recorder would, once as SEG-2 and
// once as SU:
//   <dir>/shot1001.dat   SEG-2, 48 traces of 2000 samples at 0.25 ms, packed
//                        20-bit samples (data format code 3), each trace with
//                        its DESCALING_FACTOR (two preamplifier gains) and a
//                        vertical stack of 4 (STACK 4)
//   <dir>/shot1001.su    SU, the same traces as the SEG-2 reader gives them
//                        (millivolts), so both files read to the same floats
// Both carry the geometry: each SEG-2 trace its CHANNEL_NUMBER,
// RECEIVER_LOCATION and SOURCE_LOCATION (metres), each SU header its tracl,
// tracf, fldr, offset (metres) and sx, gx in centimetres with scalco -100.
//
// The model: an off-end spread of 48 geophones 2 m apart, the first 2 m from
// the source, along a line on which the source stands at 10 m (receivers at
// 12 to 106 m), over a 5 m weathered layer (450 m/s) on 1600 m/s ground, with
// a reflector 45 m deep.  The record holds the direct wave, the head wave
// refracted along the top of the 1600 m/s layer, the reflection hyperbola,
// dispersive ground roll, and noise (random, 50 Hz mains hum, one windy
// channel).  Everything is fixed: the files come out the same on every run.
//
// Usage: make_shot_record <output folder>
#include "seg2_writer.h"
#include "su_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int nchannels = 48;
constexpr int nsamples = 2000;             // 0.5 s
constexpr double dt = 0.00025;             // seconds
constexpr std::uint16_t dt_us = 250;
constexpr double spacing = 2.0;            // m between geophones
constexpr double first_offset = 2.0;       // m from the source to channel 1
constexpr double source_at = 10.0;         // m along the line
constexpr int stack = 4;
constexpr int shot_number = 1001;

// Descaling factors (millivolts per count) of the two preamplifier gains:
// channels 1-24 at the lower gain, 25-48 (farther, weaker) at 12 dB more.
const char *const descaling_text[2] = {"1.192093E-003", "2.980232E-004"};

constexpr double pi = 3.14159265358979323846;

// Layers: weathering v1 over h1, then v2 down to the reflector at depth
// h1 + h2, then v3.
constexpr double v1 = 450.0, v2 = 1600.0, h1 = 5.0, h2 = 40.0;

double ricker(double t, double f)
{
    const double a = pi * f * t;
    return (1.0 - 2.0 * a * a) * std::exp(-a * a);
}

// A small fixed random generator (xorshift64*) and Gaussian draws from it.
struct noise_source {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    double uniform()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return double((state * 0x2545F4914F6CDD1Dull) >> 11) * (1.0 / 9007199254740992.0);
    }
    double gauss()
    {
        const double u1 = uniform() + 1e-300, u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * pi * u2);
    }
};

// The ground motion at offset x, in millivolts at the recorder's input.
std::vector<double> trace_at(double x, int channel, noise_source &rnd)
{
    std::vector<double> u(nsamples, 0.0);
    // Zero-phase wavelets, delayed by one period so that each arrival starts
    // about at its travel time.
    const double f_direct = 80.0, f_refr = 70.0, f_refl = 60.0;

    // Head wave: critical angle at the top of the 1600 m/s layer.
    const double sin_c = v1 / v2, cos_c = std::sqrt(1.0 - sin_c * sin_c);
    const double intercept = 2.0 * h1 * cos_c / v1;
    const double critical_distance = 2.0 * h1 * sin_c / cos_c;

    // Reflection from the base of the 1600 m/s layer as a hyperbola with the
    // two layers' zero-offset time and RMS velocity.
    const double t1 = 2.0 * h1 / v1, t2 = 2.0 * h2 / v2, t0 = t1 + t2;
    const double vrms = std::sqrt((v1 * v1 * t1 + v2 * v2 * t2) / t0);
    const double t_refl = std::sqrt(t0 * t0 + x * x / (vrms * vrms));

    const double t_direct = x / v1;
    const double t_refr = x / v2 + intercept;
    const double coupling = 0.85 + 0.3 * rnd.uniform();  // geophone planting

    // Ground roll: Rayleigh waves, slower at higher frequencies, summed over
    // their band with a Gaussian spectrum around 16 Hz.
    std::vector<double> gr_f, gr_c, gr_w;
    double wsum = 0.0;
    for (double f = 6.0; f <= 32.0; f += 0.5) {
        gr_f.push_back(f);
        gr_c.push_back(130.0 + 7.0 * (32.0 - f));  // 312 m/s at 6 Hz, 130 m/s at 32 Hz
        const double w = std::exp(-((f - 16.0) / 6.0) * ((f - 16.0) / 6.0)) * std::exp(-0.0015 * x * f);
        gr_w.push_back(w);
        wsum += std::exp(-((f - 16.0) / 6.0) * ((f - 16.0) / 6.0));
    }
    const double gr_delay = 0.03;  // the source's own duration
    const double gr_onset = x / 320.0 + gr_delay - 0.035;

    const double hum_phase = 0.7;  // the mains hum is in phase on every channel
    const double noise_level = channel == 31 ? 0.03 : 0.004;  // channel 31 is windy

    for (int j = 0; j < nsamples; ++j) {
        const double t = j * dt;
        double v = 0.0;
        v += 40.0 / x * ricker(t - t_direct - 1.0 / f_direct, f_direct);
        if (x > critical_distance)
            v -= 4.0 / std::pow(x, 0.8) * ricker(t - t_refr - 1.0 / f_refr, f_refr);
        v += 18.0 / (vrms * t_refl) * ricker(t - t_refl - 1.0 / f_refl, f_refl);
        double g = 0.0;
        for (std::size_t k = 0; k < gr_f.size(); ++k)
            g += gr_w[k] * std::cos(2.0 * pi * gr_f[k] * (t - gr_delay - x / gr_c[k]));
        const double onset = 1.0 / (1.0 + std::exp(-(t - gr_onset) / 0.006));
        v += 12.0 / std::sqrt(x) * g / wsum * onset;
        v += 0.004 * std::sin(2.0 * pi * 50.0 * t + hum_phase);
        v += noise_level * rnd.gauss();
        u[std::size_t(j)] = coupling * v;
    }
    return u;
}

// A value in counts, rounded to the nearest that the packed 20-bit format
// holds: a 16-bit mantissa times 2 to a power from 0 to 15.
void pack_20bit(double counts, int &exponent, std::uint16_t &mantissa)
{
    int k = 0;
    while (k < 15 && std::fabs(std::nearbyint(counts / std::ldexp(1.0, k))) > 32767.0)
        ++k;
    double m = std::nearbyint(counts / std::ldexp(1.0, k));
    if (m > 32767.0) m = 32767.0;
    if (m < -32768.0) m = -32768.0;
    exponent = k;
    mantissa = std::uint16_t(std::int16_t(m));
}

bool write_file(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "make_shot_record: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string fixed(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_shot_record <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];

    seg2w::file seg2;
    seg2.strings = {
        "ACQUISITION_DATE 14/MAR/2024",
        "ACQUISITION_TIME 10:42:17",
        "CLIENT IDL_SEISIO EXAMPLES",
        "COMPANY SYNTHETIC SURVEYS",
        "INSTRUMENT SYNTHETIC 48-CHANNEL RECORDER 1.0",
        "JOB_ID DEMO",
        "OBSERVER MAKE_SHOT_RECORD",
        "TRACE_SORT AS_ACQUIRED",
        "UNITS METERS",
        "NOTE SYNTHETIC SHOT RECORD: DIRECT WAVE, REFRACTION, REFLECTION, GROUND ROLL, NOISE",
    };
    std::vector<std::uint8_t> su;
    noise_source rnd;
    double peak = 0.0;

    for (int i = 0; i < nchannels; ++i) {
        const int channel = i + 1;
        const double x = first_offset + spacing * i;
        const std::vector<double> motion = trace_at(x, channel, rnd);

        const int gain = channel <= 24 ? 0 : 1;
        const float descaling = float(std::atof(descaling_text[gain]));
        // The recorder sums `stack` shots, so it stores stack times the
        // signal in counts; a reader multiplies by DESCALING_FACTOR / STACK.
        const double scale = double(descaling) / double(stack);

        std::vector<int> exponents(nsamples);
        std::vector<std::uint16_t> mantissas(nsamples);
        std::vector<float> descaled(nsamples);
        for (int j = 0; j < nsamples; ++j) {
            const std::size_t s = std::size_t(j);
            pack_20bit(motion[s] / scale, exponents[s], mantissas[s]);
            const std::int32_t stored = std::int32_t(std::int16_t(mantissas[s])) * (std::int32_t(1) << exponents[s]);
            descaled[s] = float(double(float(stored)) * scale);
            peak = std::fmax(peak, std::fabs(double(descaled[s])));
        }

        seg2w::trace t;
        t.code = 3;
        t.nsamples = nsamples;
        t.data = seg2w::encode_20bit_raw(exponents, mantissas);
        t.strings = {
            "CHANNEL_NUMBER " + std::to_string(channel),
            "DELAY 0.000",
            std::string("DESCALING_FACTOR ") + descaling_text[gain],
            "FIXED_GAIN " + std::to_string(12 * gain + 24),
            "LINE_ID SYN-1",
            "LOW_CUT_FILTER 0 0",
            "NOTCH_FREQUENCY 0",
            "RAW_RECORD " + std::to_string(shot_number) + ".DAT",
            "RECEIVER GEOPHONE_VERTICAL",
            "RECEIVER_LOCATION " + fixed(source_at + x, 2),
            "RECEIVER_SPECS 4.5HZ",
            "SAMPLE_INTERVAL 0.00025",
            "SHOT_SEQUENCE_NUMBER " + std::to_string(shot_number),
            "SKEW 0.0",
            "SOURCE SLEDGEHAMMER",
            "SOURCE_LOCATION " + fixed(source_at, 2),
            "STACK " + std::to_string(stack),
        };
        seg2.traces.push_back(t);

        suw::append_trace(su, nsamples, dt_us, descaled, channel);
        // A few more SEG-Y trace header fields, as SU tools set them.
        const std::size_t at = su.size() - 240 - 4 * std::size_t(nsamples);
        auto put32 = [&](std::size_t off, std::int32_t v) {
            for (int k = 0; k < 4; ++k) su[at + off + std::size_t(k)] = std::uint8_t(std::uint32_t(v) >> (8 * k));
        };
        auto put16 = [&](std::size_t off, std::int16_t v) {
            su[at + off] = std::uint8_t(std::uint16_t(v));
            su[at + off + 1] = std::uint8_t(std::uint16_t(v) >> 8);
        };
        put32(4, channel);                  // tracr: trace within the line
        put32(8, shot_number);              // fldr: field record number
        put32(12, channel);                 // tracf: channel
        put16(28, 1);                       // trid: seismic data
        put32(36, std::int32_t(std::lround(x)));                       // offset, m
        put16(70, -100);                    // scalco: coordinates in cm
        put32(72, std::int32_t(std::lround(100.0 * source_at)));       // sx
        put32(80, std::int32_t(std::lround(100.0 * (source_at + x)))); // gx
    }

    const std::string seg2_path = dir + "/shot1001.dat";
    const std::string su_path = dir + "/shot1001.su";
    if (!write_file(seg2_path, seg2w::build(seg2).data) || !write_file(su_path, su))
        return 1;
    std::printf("wrote %s: SEG-2, %d traces of %d samples at %g ms, packed 20-bit samples (code 3), "
                "STACK %d\n", seg2_path.c_str(), nchannels, nsamples, dt * 1000.0, stack);
    std::printf("wrote %s: SU, the same traces in millivolts (largest amplitude %.3f mV)\n",
                su_path.c_str(), peak);
    return 0;
}
