// A file written whole: its bytes go to a new file under a temporary name
// beside it (<path>.seisio-<process>-<n>), which replaces the file's name
// only once it is complete and durable (fsync, then a rename and a sync of
// the folder), so that the name holds the old file or the new one, never
// part of one.  Destroyed before commit(), it removes the temporary file; a
// process stopped in the middle leaves it, and a later write leaves it too.
//
// The target: a symbolic link is followed (a chain of them too), so that
// the file it names is replaced and the link stays; a file without any
// write permission bit is refused, for every user, root too; a folder is
// refused.  The new file has the permissions a new file gets (the umask's).
// Every error names the path as given and the system's reason:
// "cannot write <path>: <reason>", or "<path> is read-only".
#ifndef IDL_SEISIO_WHOLE_FILE_H
#define IDL_SEISIO_WHOLE_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

class whole_file {
public:
    explicit whole_file(const std::string &path) : path_(path) {}
    whole_file(const whole_file &) = delete;
    whole_file &operator=(const whole_file &) = delete;
    ~whole_file();

    // Checks the target and creates the temporary file.
    bool open(std::string *error);

    // Appends n bytes.
    bool write(const void *bytes, std::size_t n, std::string *error);

    // Makes the temporary file durable and closes it; it may then be read
    // back (temp_path()) before rename().
    bool close(std::string *error);

    // Puts the closed temporary file in place of the target.
    bool rename(std::string *error);

    // close(), then rename().
    bool commit(std::string *error) { return close(error) && rename(error); }

    const std::string &path() const { return path_; }
    const std::string &temp_path() const { return temp_; }

private:
    std::string path_;    // as given, for messages
    std::string target_;  // the file replaced: path_, or the file a link names
    std::string temp_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Writes `n` bytes as the whole file `path` (a whole_file); false with the
// reason in `error`.
bool write_whole_file(const std::string &path, const void *bytes, std::size_t n, std::string *error);

#endif
