// Pictures of a record's samples, as a person looks at a gather: time down
// the left axis, traces across the top, as variable density (a diverging
// colour map, zero in the middle) or as wiggles with the positive lobes
// filled.  The samples come from the program's readers (load_gather); the
// picture is drawn in memory and encoded as PNG.
#ifndef SEISIO_CLI_PICTURE_H
#define SEISIO_CLI_PICTURE_H

#include "tell_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// A record's samples as the picture shows them.
struct gather {
    std::string title;                        // e.g. the file's name
    std::int32_t ntraces = 0, nsamples = 0;   // nsamples: the longest trace's count, the column stride
    std::vector<std::int32_t> trace_samples;  // each trace's own count (at most nsamples)
    std::vector<float> samples;               // nsamples x ntraces: trace t from t * nsamples
    double dt = 0;                            // seconds; 0: unknown (the axis counts samples)
    double delay = 0;                         // seconds: the time of the first sample
    std::vector<std::string> trace_labels;    // receiver position when the headers give it, else channel
    std::string label_kind = "trace";         // what the labels are: "receiver", "channel" or "trace"
    std::int32_t first_trace = 1;             // the file's number of the first trace here, from 1
};

enum class picture_style { density, wiggle };

// trace: each trace scaled by its own peak; record: all by the record's.
enum class picture_gain { trace, record };

struct picture_options {
    picture_style style = picture_style::density;
    picture_gain gain = picture_gain::trace;
    int width = 0, height = 0;  // pixels; 0: the default size
};

// Where the picture put what it shows, in pixels from its top left corner:
// the data area, and each axis tick with its value.  Filled by draw_gather_png.
struct picture_layout {
    int width = 0, height = 0;
    int left = 0, top = 0, plot_width = 0, plot_height = 0;  // the data area
    const char *time_unit = "ms";                            // "ms", "s" or "sample"
    struct tick {
        double value;      // in time_unit (trace ticks: the trace, from 1)
        double pixel;      // y of a time tick, x of a trace tick (its centre)
        std::string label;
    };
    std::vector<tick> time_ticks, trace_ticks;
};

// The picture's defaults, and the sizes it accepts.
constexpr int picture_default_width = 1000, picture_default_height = 700;
constexpr int picture_min_side = 16, picture_max_side = 8192;
// Below this width or height the picture holds the data alone, with no
// text or axes (a thumbnail).
constexpr int picture_text_min_width = 320, picture_text_min_height = 200;

// Reads the file with the program's readers into `g`: every trace in its
// own length, the interval and delay, the title (the file's name without
// its folder) and the labels.  False, with the library's lines (and the
// program's, for a file it cannot open) in `lines`, when it does not read;
// when it reads, `lines` holds the warnings the readers wrote.
bool load_gather(const std::string &path, named_format format, gather &g, std::vector<std::string> &lines);

// Keeps traces [first, last) of `g` (counted from 0), their labels with
// them; first_trace counts on.
void keep_traces(gather &g, std::int32_t first, std::int32_t last);

// The picture as PNG bytes (a thumbnail is the same call with a small
// size).  `layout`, when given, says where the axes put what they show.
std::vector<unsigned char> draw_gather_png(const gather &g, const picture_options &o,
                                           picture_layout *layout = nullptr);

} // namespace cli

#endif
