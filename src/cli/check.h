// seisio check: files and folders, read on the machine's cores, one line
// per file in the order given.
#ifndef SEISIO_CLI_CHECK_H
#define SEISIO_CLI_CHECK_H

#include "tell_format.h"

#include <string>
#include <vector>

namespace cli {

struct check_options {
    bool json = false;
    unsigned jobs = 0;  // threads; 0: one per core
    bool verbose = false;  // text: list the skipped files too
    named_format format = named_format::none;  // of the files named, not those found in folders
};

// Checks every path and prints the results; returns the exit status (0
// when every file read, 1 otherwise).
int run_check(const std::vector<std::string> &paths, const check_options &options);

} // namespace cli

#endif
