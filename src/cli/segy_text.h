// The textual header of the SEG-Y files seisio convert writes: what the
// SEG-2 records' file strings say of the survey, the input files, what
// the file holds and the program that wrote it, in 40 lines.
#ifndef SEISIO_CLI_SEGY_TEXT_H
#define SEISIO_CLI_SEGY_TEXT_H

#include "file_report.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// The survey's file strings, each from the first record that gives it
// (the acquisition date and time also from the last).
struct survey_strings {
    enum key { client, company, line_id, job_id, instrument, observer, units, key_count };
    std::string values[key_count];
    std::vector<std::string> notes;  // the NOTE strings' lines
    std::string first_date, first_time, last_date, last_time;
    bool have_notes = false;
    // The first SEG-Y input's textual header: its lines' text, those that
    // say nothing and its revision and end lines left out.
    std::vector<std::string> kept;
    bool have_kept = false;
};

// Takes the file strings of a SEG-2 report into `s`.
void take_survey_strings(const file_report &r, survey_strings &s);

// Takes the textual header of a SEG-Y report into `s`, once.
void take_segy_text(const file_report &r, survey_strings &s);

// What the file holds, for its last lines.
struct segy_text_facts {
    std::uint64_t traces = 0;
    std::uint32_t samples = 0;
    std::string interval;  // "62.5 microseconds"
    bool ibm = false;
};

// The 40 lines (without their "C 1 " ... "C40 "): the survey, then the
// NOTE lines, the lines kept from a SEG-Y input, the inputs (the last line saying how many more there are
// when they do not all fit), what the file holds, the program, and
// "SEG-Y_REV2.0" and "END TEXTUAL HEADER".
std::vector<std::string> segy_text_lines(const survey_strings &s, const std::vector<std::string> &inputs,
                                         const segy_text_facts &facts);

} // namespace cli

#endif
