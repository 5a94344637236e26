// Output written to a file: a stream through buffers of its own, and a
// whole text at once.
#ifndef SEISIO_CLI_OUT_STREAM_H
#define SEISIO_CLI_OUT_STREAM_H

#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

// Output on its way to a file through buffers of its own, written out as
// they fill: a long listing never sits whole in memory.  A full buffer is
// written by a thread of the stream's own while the next one fills, so that
// the system's copy of a large listing into the file overlaps its making.
class out_stream {
public:
    explicit out_stream(std::FILE *f);
    out_stream(const out_stream &) = delete;
    out_stream &operator=(const out_stream &) = delete;
    ~out_stream();

    // Room for n bytes (n at most the buffer's size, 1 MiB): write them
    // from the pointer on, then commit() where they end.
    char *room(std::size_t n);
    void commit(char *end) { used_ = static_cast<std::size_t>(end - buf_); }
    void put(std::string_view s);
    void put(char c) { *room(1) = c; ++used_; }
    // Writes out what is left; false when any write failed.
    bool finish();

private:
    struct writer;
    void flush();
    std::FILE *f_;
    char *buf_;              // the buffer being filled
    std::size_t used_ = 0;
    writer *writer_ = nullptr;  // started at the first full buffer
    bool ok_ = true;
};

// Writes all of `text` to `f`; false when it could not.
bool write_out(std::FILE *f, const std::string &text);

} // namespace cli

#endif
