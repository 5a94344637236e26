// seisio plot as its users run it, its pictures checked by what they show:
// a record the tests write, drawn with and without one more sample at a
// known trace and time, differs only where the picture's own axes (the
// ticks it draws, which --json lists with their pixels) put that trace and
// time, for both styles and both formats.  Then what else the pictures
// show (traces of their own lengths, dead traces, the gains, the labels),
// and the command's outputs and refusals.
#include "cli_run.h"
#include "plot_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using cli_run::json;
using cli_run::parse;
using cli_run::seisio;
using plot_records::picture;
using plot_records::read_png;
using plot_records::record;
using plot_records::write_record;
namespace fs = std::filesystem;

// Scratch files removed when the test ends.
struct scratch_files {
    std::vector<std::string> paths;
    std::string add(const std::string &path)
    {
        paths.push_back(path);
        return paths.back();
    }
    ~scratch_files()
    {
        for (const std::string &p : paths) {
            std::error_code e;
            fs::remove_all(p, e);
        }
    }
};

struct drawn {
    picture image;
    json layout;
};

// The picture and its --json summary; `quiet`: nothing on standard error.
drawn plot(const std::string &input, const std::string &output, const std::vector<std::string> &options,
           bool quiet = true)
{
    std::vector<std::string> args{"plot", "--json", input, "-o", output};
    args.insert(args.end(), options.begin(), options.end());
    const auto r = seisio(args);
    EXPECT_EQ(r.status, 0) << r.err;
    if (quiet) {
        EXPECT_EQ(r.err, "");
    }
    drawn d;
    d.layout = parse(r.out);
    d.image = read_png(output);
    EXPECT_TRUE(d.image.read) << output << " is no PNG";
    return d;
}

// The pixel the axis's ticks give a value: the straight line through its
// first and last ticks.
double axis_pixel(const json &axis, double value)
{
    const json &ticks = axis["ticks"];
    const char *key = axis.contains("unit") ? "value" : "trace";
    if (ticks.size() < 2) {
        ADD_FAILURE() << "an axis of fewer than two ticks: " << ticks.dump();
        return 0;
    }
    const double v0 = ticks.front()[key].get<double>(), p0 = ticks.front()["pixel"].get<double>();
    const double v1 = ticks.back()[key].get<double>(), p1 = ticks.back()["pixel"].get<double>();
    return p0 + (value - v0) * (p1 - p0) / (v1 - v0);
}

// Every tick that --json lists is drawn where it says: a dark mark just
// outside the data area's frame.
void expect_ticks_drawn(const drawn &d)
{
    const json &area = d.layout["data_area"];
    const int left = area["left"], top = area["top"];
    for (const json &t : d.layout["time_axis"]["ticks"])
        EXPECT_TRUE(d.image.dark(left - 3, int(std::lround(t["pixel"].get<double>()))))
            << "no time tick drawn at " << t.dump();
    for (const json &t : d.layout["trace_axis"]["ticks"])
        EXPECT_TRUE(d.image.dark(int(std::lround(t["pixel"].get<double>())), top - 3))
            << "no trace tick drawn at " << t.dump();
}

struct box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long pixels = 0;
};

// The pixels of the data area that differ (the titles differ by the
// files' names).
box differences(const picture &a, const picture &b, const json &area)
{
    box d;
    const int left = area["left"], top = area["top"], width = area["width"], height = area["height"];
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (!std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y))) {
                d.x0 = std::min(d.x0, x);
                d.x1 = std::max(d.x1, x);
                d.y0 = std::min(d.y0, y);
                d.y1 = std::max(d.y1, y);
                ++d.pixels;
            }
    return d;
}

struct spike_case {
    const char *name;
    bool seg2;
    bool wiggle;
    int ntraces, nsamples, dt_us, delay_ms;
    int trace, sample;       // the spike's trace (from 1) and sample (from 0)
    const char *size;        // --size, or "" for the default
};

// Many samples to a row and few, delays of zero, positive and negative,
// traces labelled every one and every few.
const spike_case spike_cases[] = {
    {"seg2_density", true, false, 24, 1000, 500, 0, 7, 743, ""},
    {"seg2_wiggle", true, true, 24, 1000, 500, 0, 7, 743, ""},
    {"su_density_delayed", false, false, 24, 1000, 500, 10, 18, 226, ""},
    {"su_wiggle_delayed", false, true, 24, 1000, 500, 10, 18, 226, ""},
    {"seg2_density_few_samples", true, false, 12, 150, 2000, -20, 3, 110, "800x900"},
    {"seg2_wiggle_few_samples", true, true, 12, 150, 2000, -20, 3, 110, "800x900"},
    {"su_wiggle_small", false, true, 12, 150, 2000, 0, 10, 20, "500x400"},
    {"su_density_many_samples_small", false, false, 48, 4000, 250, 0, 40, 3111, "400x300"},
};

void PrintTo(const spike_case &c, std::ostream *os) { *os << c.name; }

class PlotSpike : public ::testing::TestWithParam<spike_case> {};

TEST_P(PlotSpike, ShowsTheSpikeWhereTheAxesSay)
{
    const spike_case &c = GetParam();
    record r;
    r.seg2 = c.seg2;
    r.ntraces = c.ntraces;
    r.nsamples = c.nsamples;
    r.dt_us = c.dt_us;
    r.delay_ms = c.delay_ms;
    scratch_files files;
    const std::string plain = files.add(write_record("plain", r));
    r.spike_trace = c.trace;
    r.spike_sample = c.sample;
    const std::string spiked = files.add(write_record("spiked", r));
    std::vector<std::string> options;
    if (c.wiggle)
        options = {"--style", "wiggle"};
    if (*c.size)
        options.insert(options.end(), {"--size", c.size});
    const drawn a = plot(plain, files.add(ts::scratch("plain.png")), options),
                b = plot(spiked, files.add(ts::scratch("spiked.png")), options);
    ASSERT_TRUE(a.image.read && b.image.read);
    ASSERT_EQ(a.layout["data_area"], b.layout["data_area"]);
    ASSERT_EQ(a.layout["time_axis"], b.layout["time_axis"]);
    expect_ticks_drawn(b);
    EXPECT_EQ(b.layout["time_axis"]["unit"], "ms");
    EXPECT_EQ(b.layout["trace_axis"]["labels"], "receiver");

    const box d = differences(a.image, b.image, b.layout["data_area"]);
    ASSERT_GT(d.pixels, 0) << "the spike does not show";
    const double time_ms = c.delay_ms + c.sample * c.dt_us / 1000.0;
    const double want_y = axis_pixel(b.layout["time_axis"], time_ms);
    const double want_x = axis_pixel(b.layout["trace_axis"], c.trace);
    const json &area = b.layout["data_area"];
    const double row_per_sample = area["height"].get<double>() / c.nsamples;
    const double band = area["width"].get<double>() / c.ntraces;
    // The rows that differ are centred on the spike's time, within half a
    // sample's rows and a pixel.
    EXPECT_NEAR((d.y0 + d.y1 + 1) / 2.0, want_y, 1.0 + 0.5 * row_per_sample)
        << "rows " << d.y0 << " to " << d.y1;
    EXPECT_LE(d.y1 - d.y0 + 1, c.wiggle ? 2 * row_per_sample + 3 : row_per_sample + 2);
    if (c.wiggle) {
        // A lobe to the right of the trace's baseline, as wide as the
        // spike is of the trace's peak (1000), in traces' widths.
        EXPECT_NEAR(d.x0 - 1, want_x, 1.5) << "columns " << d.x0 << " to " << d.x1;
        EXPECT_NEAR(d.x1 - d.x0 + 1, band * r.spike / 1000, 2.0);
        EXPECT_TRUE(b.image.dark((d.x0 + d.x1) / 2, (d.y0 + d.y1) / 2));
    } else {
        // The trace's column, dark red.
        EXPECT_NEAR((d.x0 + d.x1 + 1) / 2.0, want_x, 1.0) << "columns " << d.x0 << " to " << d.x1;
        EXPECT_LE(d.x1 - d.x0 + 1, std::ceil(band) + 1);
        const std::uint8_t *p = b.image.at((d.x0 + d.x1) / 2, (d.y0 + d.y1) / 2);
        EXPECT_GT(p[0], p[1] + 60) << "not red: " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, PlotSpike, ::testing::ValuesIn(spike_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// A picture too small for text is all data: the spike falls in its
// trace's share of the width, at its share of the height.
TEST(Plot, AThumbnailIsAllData)
{
    scratch_files files;
    record r;
    const std::string plain = files.add(write_record("plain", r));
    r.spike_trace = 13;
    r.spike_sample = 800;
    const std::string spiked = files.add(write_record("spiked", r));
    const std::vector<std::string> small{"--size", "240x160"};
    const drawn a = plot(plain, files.add(ts::scratch("a.png")), small);
    const drawn b = plot(spiked, files.add(ts::scratch("b.png")), small);
    ASSERT_TRUE(a.image.read && b.image.read);
    EXPECT_EQ(b.layout["data_area"], json({{"left", 0}, {"top", 0}, {"width", 240}, {"height", 160}}));
    EXPECT_TRUE(b.layout["time_axis"]["ticks"].empty());
    EXPECT_TRUE(b.layout["trace_axis"]["ticks"].empty());
    const box d = differences(a.image, b.image, b.layout["data_area"]);
    ASSERT_GT(d.pixels, 0);
    EXPECT_GE(d.x0, 12 * 240 / 24);
    EXPECT_LE(d.x1, 13 * 240 / 24);
    EXPECT_NEAR((d.y0 + d.y1 + 1) / 2.0, 800.5 * 160 / 1000, 1.0);
}

// Trace 5 ends at 200 ms of 500, trace 9 holds zeros: past its end trace 5
// shows no colour of the map (density) and no line (wiggles); trace 9 is
// one even colour, or a straight line.
TEST(Plot, TracesEndAtTheirOwnEndAndADeadTraceIsFlat)
{
    scratch_files files;
    record r;
    r.lengths.assign(24, 1000);
    r.lengths[4] = 400;
    r.dead = {9};
    const std::string path = files.add(write_record("lengths", r));
    for (const char *style : {"density", "wiggle"}) {
        SCOPED_TRACE(style);
        // The library's lines say that the traces' counts differ.
        const drawn d = plot(path, files.add(ts::scratch(std::string(style) + ".png")), {"--style", style}, false);
        ASSERT_TRUE(d.image.read);
        const json &time = d.layout["time_axis"], &traces = d.layout["trace_axis"];
        const int x5 = int(std::lround(axis_pixel(traces, 5))), x6 = int(std::lround(axis_pixel(traces, 6)));
        const int x9 = int(std::lround(axis_pixel(traces, 9)));
        const int top = d.layout["data_area"]["top"], bottom = top + d.layout["data_area"]["height"].get<int>();
        const int end5 = int(std::lround(axis_pixel(time, 200)));
        const bool density = std::string(style) == "density";
        for (int y = top; y < bottom; ++y) {
            const double ms = 500.0 * (y + 0.5 - top) / (bottom - top);
            const std::uint8_t *p5 = d.image.at(x5, y), *p9 = d.image.at(x9, y);
            const bool grey5 = p5[0] == 190 && p5[1] == 190 && p5[2] == 190;
            if (density) {
                // Past the end, the grey of no sample; before it, a colour of the map.
                if (y > end5 + 1) {
                    EXPECT_TRUE(grey5) << "row " << y;
                } else if (y < end5 - 1) {
                    EXPECT_FALSE(grey5) << "row " << y;
                }
                EXPECT_TRUE(std::equal(p9, p9 + 3, d.image.at(x9, top))) << "row " << y;
                EXPECT_FALSE(p9[0] == 190 && p9[1] == 190) << "row " << y;
            } else {
                // The baselines where the neighbours' wavelets are far.
                EXPECT_TRUE(d.image.dark(x9, y)) << "row " << y;
                if (ms > 260) {
                    EXPECT_FALSE(d.image.dark(x5, y)) << "row " << y;
                    EXPECT_TRUE(d.image.dark(x6, y)) << "row " << y;
                }
                if (ms < 95 || ms > 225) {
                    EXPECT_FALSE(d.image.dark(x9 - 3, y)) << "row " << y;
                    EXPECT_FALSE(d.image.dark(x9 + 3, y)) << "row " << y;
                }
            }
        }
    }
}

// Trace 3's wavelet is a hundredth of the others': by its own peak it is
// as dark as they are, by the record's it is next to white.
TEST(Plot, TheGainIsTheTracesOwnOrTheRecords)
{
    scratch_files files;
    record r;
    r.ntraces = 4;
    r.peaks = {1000, 1000, 10, 1000};
    const std::string path = files.add(write_record("gain", r));
    for (const char *gain : {"trace", "record"}) {
        SCOPED_TRACE(gain);
        const drawn d = plot(path, files.add(ts::scratch(std::string(gain) + ".png")), {"--gain", gain});
        ASSERT_TRUE(d.image.read);
        const int x3 = int(std::lround(axis_pixel(d.layout["trace_axis"], 3)));
        const int x2 = int(std::lround(axis_pixel(d.layout["trace_axis"], 2)));
        // The wavelets' peaks: trace t at 40 + 15 (t - 1) ms.
        const std::uint8_t *p3 = d.image.at(x3, int(std::lround(axis_pixel(d.layout["time_axis"], 70))));
        const std::uint8_t *p2 = d.image.at(x2, int(std::lround(axis_pixel(d.layout["time_axis"], 55))));
        EXPECT_GT(p2[0], p2[1] + 100);
        if (std::string(gain) == "trace")
            EXPECT_TRUE(std::equal(p3, p3 + 3, p2));
        else
            EXPECT_LT(p3[0] - p3[1], 10) << int(p3[0]) << "," << int(p3[1]) << "," << int(p3[2]);
    }
}

// Receiver positions label the traces when the headers give them (SEG-2
// RECEIVER_LOCATION, SU gx scaled by scalco), else the channels.
TEST(Plot, TracesAreLabelledByReceiverElseChannel)
{
    scratch_files files;
    json labels[2][2];
    for (bool seg2 : {true, false})
        for (bool receivers : {true, false}) {
            record r;
            r.seg2 = seg2;
            r.receivers = receivers;
            const std::string name = std::string(seg2 ? "seg2" : "su") + (receivers ? "_receivers" : "_channels");
            const drawn d = plot(files.add(write_record(name, r)), files.add(ts::scratch(name + ".png")), {});
            labels[seg2][receivers] = d.layout["trace_axis"];
            EXPECT_EQ(d.layout["trace_axis"]["labels"], receivers ? "receiver" : "channel") << name;
            const json &first = d.layout["trace_axis"]["ticks"][0];
            EXPECT_EQ(first["trace"], 1) << name;
            EXPECT_EQ(first["label"], receivers ? "12.5" : "1") << name;
        }
    EXPECT_EQ(labels[1][1], labels[0][1]);
    EXPECT_EQ(labels[1][0], labels[0][0]);
}

TEST(Plot, TracesPicksARangeCountedFromOne)
{
    scratch_files files;
    const std::string path = files.add(write_record("record", record()));
    const drawn d = plot(path, files.add(ts::scratch("part.png")), {"--traces", "3:5"});
    EXPECT_EQ(d.layout["traces"], json({{"first", 3}, {"count", 3}}));
    std::vector<std::string> shown;
    for (const json &t : d.layout["trace_axis"]["ticks"])
        shown.push_back(t["label"]);
    EXPECT_EQ(shown, (std::vector<std::string>{"17.5", "20", "22.5"}));
    for (const char *range : {"0:2", "5:25", "7:3", "x", ":", "3:y"}) {
        const std::string out = files.add(ts::scratch("refused.png"));
        const auto r = seisio({"plot", path, "--traces", range, "-o", out});
        EXPECT_EQ(r.status, 2) << range;
        EXPECT_TRUE(cli_run::matches(r.err, std::string("seisio plot: --traces ") + range + ": *\n")) << r.err;
        EXPECT_FALSE(fs::exists(out)) << range;
    }
    for (const char *size : {"10x10", "100", "9000x100", "x100", "100x"}) {
        const auto r = seisio({"plot", path, "--size", size, "-o", files.add(ts::scratch("size.png"))});
        EXPECT_EQ(r.status, 2) << size;
    }
}

// Without -o: <name>.png in the current folder.  An existing picture is
// replaced whole; the input never is; a file that does not read gives the
// library's lines and no picture.
TEST(Plot, WritesItsPictureWholeAndNeverOverTheInput)
{
    scratch_files files;
    const std::string folder = files.add(ts::scratch("here"));
    fs::create_directories(folder);
    const std::string input = files.add(write_record("shot.7", record()));
    // An SU record whose name ends in .png, in the current folder.
    record su;
    su.seg2 = false;
    const std::string odd = files.add(folder + "/odd.png");
    fs::copy_file(write_record("odd", su), odd);
    files.add(ts::scratch("odd.su"));
    const std::string odd_before = cli_run::slurp(odd);
    const std::string cwd = fs::current_path().string();
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    const auto made = seisio({"plot", input});
    const auto itself = seisio({"plot", "odd.png"});
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    EXPECT_EQ(made.status, 0) << made.err;
    const std::string expected = folder + "/" + fs::path(input).stem().string() + ".png";
    EXPECT_TRUE(read_png(expected).read) << expected;
    EXPECT_EQ(itself.status, 2);
    EXPECT_EQ(itself.err, "seisio plot: odd.png is the input; nothing written\n");
    EXPECT_EQ(cli_run::slurp(odd), odd_before);

    // Over an existing file: whole, and nothing left beside it.
    const std::string out = files.add(ts::scratch("old.png"));
    ts::write_file("old.png", {'o', 'l', 'd'});
    const auto again = seisio({"plot", input, "-o", out});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(read_png(out).read);
    for (const auto &entry : fs::directory_iterator(fs::path(out).parent_path()))
        EXPECT_EQ(entry.path().string().find(out + ".seisio-"), std::string::npos) << entry.path();

    const std::string before = cli_run::slurp(input);
    const auto over = seisio({"plot", input, "-o", input});
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.err, "seisio plot: " + input + " is the input; nothing written\n");
    EXPECT_EQ(cli_run::slurp(input), before);

    const auto nowhere = seisio({"plot", input, "-o", folder + "/no/such/folder/x.png"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_TRUE(cli_run::matches(nowhere.err, "seisio plot: cannot write *: No such file or directory; nothing written\n"))
        << nowhere.err;
}

TEST(Plot, AFileThatDoesNotReadGivesTheLibrarysLinesAndNoPicture)
{
    scratch_files files;
    std::vector<std::uint8_t> cut = plot_records::file_bytes(record());
    cut.resize(cut.size() / 2);
    const std::string text = files.add(ts::write_file("notes.txt", {'h', 'i', '\n'}));
    const std::string half = files.add(ts::write_file("half.dat", cut));
    const cli_run::library_calls lib = cli_run::call_library(half, true);
    ASSERT_TRUE(lib.query_rc != 0 || lib.read_rc != 0);
    const std::string lines = lib.query_err + (lib.query_rc == 0 ? lib.read_err : "");
    ASSERT_NE(lines, "");
    struct { std::string path, err; } cases[] = {
        {text, text + ": not a SEG-2 or SU file\n"},
        {half, lines},
    };
    for (const auto &c : cases) {
        const std::string out = files.add(ts::scratch("none.png"));
        const auto r = seisio({"plot", c.path, "-o", out});
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_EQ(r.err, c.err + "seisio plot: " + c.path + " cannot be read; no picture written\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(out)) << c.path;
    }
}

} // namespace
