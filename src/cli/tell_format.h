// The format of a file, told from its bytes and name, or named on the
// command line (--format): the one rule of every command.
#ifndef SEISIO_CLI_TELL_FORMAT_H
#define SEISIO_CLI_TELL_FORMAT_H

#include "file_report.h"

#include <string>

namespace cli {

// A format the command line names for a file (--format), whatever its
// bytes; none: told by the file's name and bytes.
enum class named_format { none, seg2, su, segy };

// The --format word of a format ("seg2", "su" or "segy"); false for
// another word.
bool parse_named_format(const std::string &word, named_format *format);

// Whether a file's name ends in .su, .sgy or .segy, in any case: a file
// so named that is neither SEG-2 nor (for .sgy and .segy) SEG-Y by its
// content is read as SU whatever its first header says.
bool su_by_name(const std::string &path);

// Whether a file's name ends in .sgy or .segy, in any case.
bool segy_by_name(const std::string &path);

// Opens the file and tells its format, the one rule of every command and
// folder walk: a format named wins; else SEG-2 by its file descriptor
// block id (either byte order); else SEG-Y when the name says so
// (segy_by_name) and the content too (segy_by_content); else SU when the
// name says so (su_by_name) or when the first header describes the file;
// else SEG-Y by its content; else not_seismic.  SU files get the byte
// order the SU routines take them in, SEG-Y files the SEG-Y reader's, with
// their layout when its headers read.
void tell_format(const std::string &path, named_format format, file_report &r);

// Whether a file that inspect() found no SEG-2 or SU file to read is
// skipped when a folder holds it (check lists it as skipped, convert leaves
// it out), rather than failing as it does when named.
bool skipped_in_folder(const file_report &r);

} // namespace cli

#endif
