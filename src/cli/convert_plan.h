// seisio convert's first pass: the inputs listed (folder_list.h), every
// one's header query, the words of every SEG-2 trace, and the output's
// sample count, interval and scalars, with every refusal made before
// anything is written.
#ifndef SEISIO_CLI_CONVERT_PLAN_H
#define SEISIO_CLI_CONVERT_PLAN_H

#include "convert.h"
#include "file_report.h"
#include "seg2_su_words.h"
#include "segy_text.h"
#include "tell_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// A file to convert, as named or found in a folder, and what its header
// query told of it.
struct convert_input {
    std::string path;
    bool in_folder = false;
    named_format format = named_format::none;  // --format, for the files named
    bool skipped = false;         // found in a folder: of another kind, or no file to read
    bool seg2 = false;
    bool segy = false;
    su_byte_order order = su_byte_order::little;
    std::int32_t ntraces = 0;
    std::uint32_t su_ns = 0;      // SU: every trace's sample count; SEG-Y: the most
    std::size_t first_words = 0;  // SEG-2: its traces' words from here
    std::int32_t position = 0;    // its place among the inputs converted, from 1
};

struct convert_plan {
    output_kind to = output_kind::su;
    bool round_dt = false;
    std::vector<convert_input> inputs;
    std::vector<std::string> skipped;
    std::vector<seg2_trace_words> words;  // every SEG-2 trace's
    std::vector<std::string> problems;    // lines for the summary
    std::uint64_t traces = 0;
    std::uint32_t ns = 0;                 // the longest trace's
    std::string longest;                  // where it is
    double interval = 0;                  // microseconds, exactly
    std::string dt_from;                  // where the first interval was found
    std::uint16_t dt = 0;                 // the interval in whole microseconds, for dt
    int coord_places = 0, elev_places = 0;
    std::uint64_t padded = 0;             // traces padded with zeros
    // SEG-Y: the textual header's survey strings, the most traces of a
    // record, the measurement system of the coordinates.
    survey_strings survey;
    std::int32_t ensemble_traces = 0;
    std::int16_t measurement = 0;

    // The word ns of every trace: the output's count, 0 where it does not
    // fit (SEG-Y's binary header then holds it).
    std::uint16_t ns_word() const { return ns <= 65535 ? static_cast<std::uint16_t>(ns) : std::uint16_t(0); }
};

// One line of seisio convert on standard error.
void convert_say(const std::string &line);

// The lines of both calls, those of the SEG-2 trace read that repeat the
// header query's said once (as check says them).
std::vector<std::string> library_lines(const file_report &r);

// Says why a file cannot be read (the library's lines) and that nothing
// is written; false.
bool refuse_unread(const file_report &r);

// The plan of converting `paths` into `output`; false, with its lines
// said, when the conversion is refused.
bool plan_conversion(const std::vector<std::string> &paths, const convert_options &options, convert_plan &p);

// "250 microseconds", "62.5 microseconds".
std::string microseconds(double interval);

// scalco or scalel for coordinates kept with `places` decimals.
std::int16_t su_scalar(int places);

} // namespace cli

#endif
