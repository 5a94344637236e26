// seisio convert: SEG-2 and SU files and folders into one SU or SEG-Y
// file, traces in input order, samples as the library's trace read gives
// them, the SEG-2 strings as SU header words (seg2_su_words.h), which are
// SEG-Y's trace header words too, SU headers as stored.
#ifndef SEISIO_CLI_CONVERT_H
#define SEISIO_CLI_CONVERT_H

#include "tell_format.h"

#include <string>
#include <vector>

namespace cli {

// The kind of file written.
enum class output_kind { su, segy };

struct convert_options {
    std::string output;
    output_kind to = output_kind::su;
    bool big_endian = false;  // SU: Seismic Unix's XDR order; little-endian otherwise
    bool round_dt = false;    // SU: an interval of no whole microseconds rounded to one
    bool ascii = false;       // SEG-Y: the textual header in ASCII, not EBCDIC
    bool ibm = false;         // SEG-Y: samples as IBM floats (format 1), not IEEE (5)
    bool json = false;
    named_format format = named_format::none;  // --format: the inputs named read as this format
};

// The kind an output's name asks for: SEG-Y for a name ending in .sgy or
// .segy (in any case), SU otherwise.
output_kind output_kind_by_name(const std::string &path);

// Converts the inputs and prints the summary; returns the exit status (0
// when the output was written, 1 when nothing was).
int run_convert(const std::vector<std::string> &inputs, const convert_options &options);

} // namespace cli

#endif
