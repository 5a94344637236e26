// The files that the paths of a command line stand for, one rule for every
// command: a path that names a folder stands for the files in it and in its
// subfolders, the names of each folder in natural order (natural_less; a
// subfolder's files come at its name's place); any other path stands for
// itself.
#ifndef SEISIO_CLI_FOLDER_LIST_H
#define SEISIO_CLI_FOLDER_LIST_H

#include <string>
#include <vector>

namespace cli {

// A file as the command line named it or a folder walk found it.  What a
// folder holds that is no file to read (a link to a folder, which is not
// followed; a device, a pipe) is listed with the reason it is skipped; a
// folder that cannot be read, or a name that cannot be given in the
// system's code page, with the error.
struct listed_file {
    std::string path;
    bool in_folder = false;
    std::string skip_reason;
    std::string error;
};

std::vector<listed_file> list_files(const std::vector<std::string> &paths);

} // namespace cli

#endif
