// The SU header words that seisio convert gives a SEG-2 trace, from the
// trace's strings and its record's file strings (the table in
// docs/seisio.md).
#ifndef SEISIO_CLI_SEG2_SU_WORDS_H
#define SEISIO_CLI_SEG2_SU_WORDS_H

#include "file_report.h"
#include "seg2_values.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The positions in seg2_trace_words::coords.
enum coord_index { c_sx, c_sy, c_selev, c_gx, c_gy, c_gelev, coord_count };

// How the trace's SAMPLE_INTERVAL gives dt.
enum class interval_state { ok, missing, unparsable, out_of_range, not_whole };

// What one SEG-2 trace gives its SU header before the output's scalars
// (scalco, scalel) are known.
struct seg2_trace_words {
    std::int32_t tracr = 0, fldr = 0, tracf = 0, offset = 0;
    std::int16_t delrt = 0, year = 0, day = 0, hour = 0, minute = 0, sec = 0;
    std::uint32_t ns = 0;
    interval_state interval = interval_state::missing;
    std::uint16_t dt = 0;                 // microseconds, when interval is ok
    double interval_us = 0;               // the value in microseconds, when it parses
    std::string interval_text;            // the value as written, for the refusal
    std::uint8_t have = 0;                // bit k: coords[k] is given
    decimal coords[coord_count];
};

// The words of every trace of a SEG-2 report (its strings kept), appended
// to `out`.  `position` is the record's place among the converted inputs,
// counted from 1, for fldr when neither SHOT_SEQUENCE_NUMBER nor the file's
// name gives it.  A string that does not parse leaves its words 0 and adds
// one line to `lines`, naming the trace (or the file, for a file string).
void seg2_words(const file_report &r, std::int32_t position, std::vector<seg2_trace_words> &out,
                std::vector<std::string> &lines);

// The number in a file's name that gives fldr: the last run of digits of
// the name without its folder and extension; false when there is none or
// it does not fit 32 bits.
bool number_in_name(const std::string &path, std::int32_t *out);

} // namespace cli

#endif
