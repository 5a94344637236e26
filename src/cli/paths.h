// Paths as the program gets them and hands them on.  The command line
// gives paths as the system's narrow strings, and the readers open them as
// such: on Windows in the ANSI code page, as IDL passes them.  Folders are
// walked with std::filesystem, whose names are turned back into that form
// here, and JSON takes its texts as UTF-8.
#ifndef SEISIO_CLI_PATHS_H
#define SEISIO_CLI_PATHS_H

#include <filesystem>
#include <string>

namespace cli {

// A path of the command line as std::filesystem takes it.
std::filesystem::path to_fs_path(const std::string &native);

// A path found in a folder as the readers open it; false when its name has
// no form in the system's code page (Windows only).
bool from_fs_path(const std::filesystem::path &p, std::string *native);

// Whether the path names a folder.
bool is_folder(const std::string &native);

// A path or a line that holds one, as UTF-8 for a JSON document.
std::string native_to_utf8(const std::string &native);

// Names in natural order: runs of digits compare by their value (2.dat
// before 10.dat; of equal values the one with fewer leading zeros first),
// everything else byte by byte.
bool natural_less(const std::string &a, const std::string &b);

// Whether two paths name one and the same existing file (through links,
// different spellings or hard links too).
bool same_file(const std::string &a, const std::string &b);

} // namespace cli

#endif
