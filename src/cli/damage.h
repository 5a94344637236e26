// What the program sees in a file that the library's calls pass over
// without a word: its own warnings, which make no read fail.
//   SEG-2: a trace whose samples run past the data block its descriptor
//          declares or into another trace's descriptor block, traces
//          whose pointers repeat another's, a first trace without a
//          sample interval;
//   SU:    bytes after the last whole trace, a file of one trace whose
//          header reads as that of the other byte order, a SEG-2 file
//          read as SU (--format su).
#ifndef SEISIO_CLI_DAMAGE_H
#define SEISIO_CLI_DAMAGE_H

#include "file_report.h"

namespace cli {

// Fills r.warnings_first and r.warnings from the report of a header query
// (and the file itself, for SU's first bytes).
void look_for_damage(file_report &r);

// Whether the report's sample interval is known: SEG-2's header query
// answers 0 for a first trace without SAMPLE_INTERVAL.
bool interval_known(const file_report &r);

} // namespace cli

#endif
