// seisio convert: SEG-2 and SU files and folders into one SU file, traces
// in input order, samples as the library's trace read gives them, the
// SEG-2 strings as SU header words (seg2_su_words.h), SU headers as stored.
#ifndef SEISIO_CLI_CONVERT_H
#define SEISIO_CLI_CONVERT_H

#include "tell_format.h"

#include <string>
#include <vector>

namespace cli {

struct convert_options {
    std::string output;
    bool big_endian = false;  // Seismic Unix's XDR order; little-endian otherwise
    bool json = false;
    named_format format = named_format::none;  // --format: the inputs named read as this format
};

// Converts the inputs and prints the summary; returns the exit status (0
// when the output was written, 1 when nothing was).
int run_convert(const std::vector<std::string> &inputs, const convert_options &options);

} // namespace cli

#endif
