// seisio report: what one record of a survey gives its row, read once
// with the library's calling order, and the rules that flag its traces.
#ifndef SEISIO_CLI_SURVEY_RECORD_H
#define SEISIO_CLI_SURVEY_RECORD_H

#include "file_report.h"
#include "tell_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// A position along the line, with the cross-line coordinate when given.
struct survey_point {
    double x = 0;
    std::optional<double> y;
};

struct survey_record {
    std::string path;        // as given or found
    bool in_folder = false;
    bool skipped = false;    // found in a folder and of another kind: no row
    std::int64_t size = 0;   // bytes; -1 when the file cannot be looked at
    std::int64_t modified = 0;  // the file's time of last change, for the pictures' names
    bool readable = false;
    std::vector<std::string> lines;  // the library's, or why the file does not open

    std::int32_t traces = 0;
    std::int32_t samples = 0;         // the longest trace's
    float dt = 0;                     // seconds
    std::vector<std::int32_t> trace_samples;  // each trace's own count
    std::optional<double> delay;      // seconds, the first trace's
    std::optional<std::int32_t> field_record;
    // SEG-2 records whose strings and name give no field record number:
    // seisio convert numbers them by their place among the inputs.
    bool field_record_by_place = false;
    std::optional<survey_point> source;
    std::optional<double> receiver_first, receiver_last;  // x of the nearest and farthest receivers
    std::optional<std::string> acquired;  // "2017-06-09 16:55:09", or the date alone

    std::vector<std::int32_t> dead_traces;     // from 1
    std::vector<std::int32_t> clipped_traces;  // from 1
    bool unequal_traces = false;

    // Filled by the survey: the flags' names in their order, the pictures
    // (relative to the report's folder; empty: none).
    std::vector<std::string> flags;
    std::string thumbnail, picture;
};

// Reads the file (format as `format` names it, else told from its bytes)
// and fills every field above that comes from the file alone.
void examine_record(const std::string &path, bool in_folder, named_format format, survey_record &out);

// The shortest run of samples held at a trace's peak that counts as
// clipping, and the fewest distinct values a trace must take for it.
constexpr int clip_run = 3;
constexpr int clip_levels = 64;

// Whether all `n` samples are equal (a trace without samples is not dead).
bool dead_trace(const float *v, std::size_t n);

// Whether a trace is clipped: its peak magnitude P is held (+P or -P) over
// clip_run or more consecutive samples, the run entered or left by a step
// of at least P/16 (a smooth crest of finely quantised samples holds its
// peak with steps of one unit), and the trace takes at least clip_levels
// distinct values (coarsely quantised noise repeats its peak by chance).
// A dead trace is never clipped.
bool clipped_trace(const float *v, std::size_t n);

} // namespace cli

#endif
