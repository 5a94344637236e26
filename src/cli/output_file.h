// A file that seisio writes whole: written under a temporary name beside
// its own, made durable, and renamed over its name only once complete, so
// that the name holds the old file or the new one, never part of one.
#ifndef SEISIO_CLI_OUTPUT_FILE_H
#define SEISIO_CLI_OUTPUT_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cli {

class output_file {
public:
    explicit output_file(const std::string &path);
    output_file(const output_file &) = delete;
    output_file &operator=(const output_file &) = delete;
    // Removes the temporary file unless put_in_place() succeeded.
    ~output_file();

    // Creates the temporary file, with the permissions a new file gets.
    bool open(std::string *error);

    // Room for n more bytes at the end of what is buffered, to be filled
    // before the next call; written() then writes the buffer out once it
    // is large.
    std::uint8_t *extend(std::size_t n);
    bool written(std::string *error);

    // Writes what is buffered, makes the file durable and closes it.
    bool finish(std::string *error);

    // Renames the finished file over the output's name.
    bool put_in_place(std::string *error);

    const std::string &path() const { return path_; }
    const std::string &temp_path() const { return temp_; }

private:
    bool flush(std::string *error);
    void close_file();

    std::string path_, temp_;
    int fd_ = -1;
    bool placed_ = false;
    std::vector<std::uint8_t> buffer_;
};

// "cannot write PATH: REASON", the reason from errno's value e.
std::string system_error(const char *what, const std::string &path, int e);

} // namespace cli

#endif
