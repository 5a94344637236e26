// A file written whole: its bytes go to a new file under a temporary name
// beside it, which replaces the file's name only once it is complete and
// durable, so that the name holds the old file or the new one, never part
// of one.  Destroyed before commit(), it removes the temporary file.
#ifndef SEISIO_CLI_WHOLE_FILE_H
#define SEISIO_CLI_WHOLE_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace cli {

class whole_file {
public:
    explicit whole_file(const std::string &path) : path_(path) {}
    whole_file(const whole_file &) = delete;
    whole_file &operator=(const whole_file &) = delete;
    ~whole_file();

    // Creates the temporary file, with the permissions a new file gets.
    bool open(std::string *error);

    // Appends n bytes.
    bool write(const void *bytes, std::size_t n, std::string *error);

    // Makes the temporary file durable and closes it; it may then be read
    // back (temp_path()) before rename().
    bool close(std::string *error);

    // Puts the closed temporary file in place of the file's name.
    bool rename(std::string *error);

    // close(), then rename().
    bool commit(std::string *error) { return close(error) && rename(error); }

    const std::string &path() const { return path_; }
    const std::string &temp_path() const { return temp_; }

private:
    std::string path_, temp_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Writes `n` bytes as the whole file `path` (a whole_file); false with the
// reason in `error`.
bool write_whole_file(const std::string &path, const void *bytes, std::size_t n, std::string *error);

} // namespace cli

#endif
