// A data file opened for reading as untranslated bytes, closed when the
// owner goes out of scope.  Reads are positioned: every read names its file
// offset, so no read ever starts from wherever an earlier one left the file,
// and a positioning that fails reads nothing.  Offsets and sizes are 64-bit
// on every platform.
#ifndef IDL_SEISIO_SEIS_FILE_H
#define IDL_SEISIO_SEIS_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// One part of a gathered read: `n` bytes into `buf`.
struct read_piece {
    void *buf;
    std::uint64_t n;
};

class seis_file {
public:
    seis_file() = default;
    seis_file(const seis_file &) = delete;
    seis_file &operator=(const seis_file &) = delete;
    ~seis_file();

    // Opens `path` for reading; false when it cannot be opened.
    bool open(const char *path);

    // The file's size in bytes when it was opened.
    std::int64_t size() const { return size_; }

    // Bytes that exist from `offset` to the end of the file (0 for an
    // offset at or past the end, or a negative one).
    std::uint64_t available(std::int64_t offset) const
    {
        return offset < 0 || offset >= size_ ? 0 : static_cast<std::uint64_t>(size_ - offset);
    }

    // Reads up to n bytes at `offset` into buf and returns how many arrived:
    // fewer than n at the end of the file or on a read error, 0 for a
    // negative offset.
    std::uint64_t read_at(std::int64_t offset, void *buf, std::uint64_t n);

    // Reads the file's bytes from `offset` on into the pieces, filling each
    // in turn, and returns how many bytes arrived in all: fewer than the
    // pieces hold at the end of the file or on a read error.  Many pieces
    // go to the system in one call where it can take them (preadv), so
    // that reading a run of small and large parts costs few calls.
    std::uint64_t read_pieces_at(std::int64_t offset, const read_piece *pieces, std::size_t count);

private:
#if defined(_WIN32)
    std::FILE *fp_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::int64_t size_ = 0;
};

#endif
