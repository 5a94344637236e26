// Writes the two files that bench/gdl_headers_bench.pro times the header
// routines on:
//   <dir>/headers_16383.sg2  SEG-2, 16,383 traces (as many as the trace
//                            pointer sub-block allows), each with the 20
//                            strings of a field recorder, <ns> float samples
//   <dir>/headers_16000.su   SU, 16,000 traces of <ns> samples, every trace
//                            with its own numbers, offsets and coordinates
// Usage: make_header_bench_files <dir> [ns]   (ns defaults to 500)
#include "seg2_writer.h"
#include "su_writer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Succeeds only if fwrite took every byte and fclose reported no error. fclose stands first in the
// &&, so the file is closed even after a short write, and data still buffered can fail there too.
// The folder must exist already, since fopen does not create it.
bool write(const std::string &path, const std::vector<std::uint8_t> &b)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "make_header_bench_files: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

// The format must take exactly one double; text beyond 63 characters is cut off by snprintf.
std::string number(const char *format, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_header_bench_files <dir> [ns]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int ns = argc == 3 ? std::atoi(argv[2]) : 500;
    // atoi gives 0 for text that is not a number, so such an argument is refused here too. The
    // upper bound keeps the later cast to uint16_t lossless.
    if (ns < 1 || ns > 65535) {
        std::fprintf(stderr, "make_header_bench_files: ns must be 1 to 65535\n");
        return 2;
    }

    seg2w::file f;
    f.strings = {"ACQUISITION_DATE 14/MAR/2024", "ACQUISITION_TIME 10:42:17", "INSTRUMENT BENCH 1.0",
                 "TRACE_SORT AS_ACQUIRED", "UNITS METERS"};
    const int ntraces = 16383;
    const std::vector<double> samples(std::size_t(ns), 0.5);
    // Built once and copied for each trace, so that only the strings differ between traces.
    const seg2w::trace base = seg2w::make_trace(4, samples);
    for (int i = 0; i < ntraces; ++i) {
        seg2w::trace t = base;
        // Traces come in groups of 240: i % 240 is the place in the group, i / 240 the group. The
        // last trace, i = 16382, has place 62 in group 68: channel 63, record 1069.DAT, receiver
        // at 124.00, source at 811.00. The last group is thus a partial one.
        const double x = 2.0 * (i % 240);
        t.strings = {
            "ALIAS_FILTER 416.66 0",
            "AMPLITUDE_RECOVERY NONE",
            "CHANNEL_NUMBER " + std::to_string(i % 240 + 1),
            "DELAY 0.000",
            "DESCALING_FACTOR 2.697400E-003",
            "DIGITAL_HIGH_CUT_FILTER 0 0",
            "DIGITAL_LOW_CUT_FILTER 0 0",
            "FIXED_GAIN 24 DB",
            "LINE_ID " + std::to_string(i / 240 + 1),
            "LOW_CUT_FILTER 0 0",
            "NOTCH_FREQUENCY 0",
            "RAW_RECORD " + std::to_string(1001 + i / 240) + ".DAT",
            "RECEIVER_LOCATION " + number("%.2f", x),
            "SAMPLE_INTERVAL 0.00025",
            "SHOT_SEQUENCE_NUMBER " + std::to_string(1001 + i / 240),
            "SKEW -0.000624996",
            "SOURCE_LOCATION " + number("%.2f", -5.0 + 12.0 * (i / 240)),
            "STACK 1",
            "STATIC_CORRECTIONS 0 0 0",
            "NOTE \n DISPLAY_SCALE 51  \n",
        };
        f.traces.push_back(t);
    }
    if (!write(dir + "/headers_16383.sg2", seg2w::build(f).data))
        return 1;

    // The whole file is built in memory before it is written, about 36 MB for 500 samples a trace.
    std::vector<std::uint8_t> su;
    const std::vector<float> s(std::size_t(ns), 0.25f);
    for (int i = 0; i < 16000; ++i) {
        suw::append_trace(su, std::uint16_t(ns), 250, s, i + 1);
        // Start of the trace just appended; this holds only while append_trace adds exactly 240 +
        // 4 * ns bytes.
        const std::size_t at = su.size() - 240 - 4 * std::size_t(ns);
        // Stores the low byte first whatever the host's byte order; -500 becomes 0C FE FF FF.
        auto put32 = [&](std::size_t off, std::int32_t v) {
            for (int k = 0; k < 4; ++k) su[at + off + std::size_t(k)] = std::uint8_t(std::uint32_t(v) >> (8 * k));
        };
        put32(8, 1001 + i / 240);           // fldr
        put32(12, i % 240 + 1);             // tracf
        put32(36, 2 * (i % 240) + 5);       // offset
        put32(72, -500 + 1200 * (i / 240)); // sx, cm
        put32(80, 200 * (i % 240));         // gx, cm
        // Bytes 9C FF, low byte first, are 0xFF9C = -100: coordinates are to be divided by 100, so
        // an sx of 78700 in the last group means 787.00.
        su[at + 70] = 0x9C;                 // scalco -100
        su[at + 71] = 0xFF;
    }
    if (!write(dir + "/headers_16000.su", su))
        return 1;
    std::printf("%s/headers_16383.sg2\n%s/headers_16000.su\n", dir.c_str(), dir.c_str());
    return 0;
}
