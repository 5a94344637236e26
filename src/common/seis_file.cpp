#include "seis_file.h"

#include <cstddef>

#if defined(_WIN32)
#include <io.h>
#else
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
static_assert(sizeof(off_t) >= 8, "file offsets must be 64-bit (build with _FILE_OFFSET_BITS=64)");
#endif

namespace {
// Largest piece asked of the system in one call; the loops below go on
// until the whole request has arrived or the file ends.
constexpr std::uint64_t max_piece = std::uint64_t(1) << 30;
#if !defined(_WIN32)
// Pieces handed to one preadv call; Linux takes up to 1024.
#if defined(IOV_MAX) && IOV_MAX < 1024
constexpr int max_iov = IOV_MAX;
#else
constexpr int max_iov = 1024;
#endif
#endif
}

#if defined(_WIN32)

seis_file::~seis_file()
{
    if (fp_)
        std::fclose(fp_);
}

bool seis_file::open(const char *path)
{
    // fopen takes the path in the system code page, as IDL passes it.
    fp_ = std::fopen(path, "rb");
    if (!fp_)
        return false;
    // Unbuffered: every read goes straight from the file into the caller's
    // memory, with no copy through a stdio buffer.
    std::setvbuf(fp_, nullptr, _IONBF, 0);
    const long long n = _filelengthi64(_fileno(fp_));
    size_ = n < 0 ? 0 : n;
    return true;
}

std::uint64_t seis_file::read_at(std::int64_t offset, void *buf, std::uint64_t n)
{
    if (offset < 0 || n == 0 || _fseeki64(fp_, offset, SEEK_SET) != 0)
        return 0;
    auto *out = static_cast<unsigned char *>(buf);
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t want = n - done < max_piece ? n - done : max_piece;
        const std::size_t got = std::fread(out + done, 1, static_cast<std::size_t>(want), fp_);
        done += got;
        if (got < want)
            break;
    }
    return done;
}

std::uint64_t seis_file::read_pieces_at(std::int64_t offset, const read_piece *pieces, std::size_t count)
{
    std::uint64_t done = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint64_t got = read_at(offset + static_cast<std::int64_t>(done), pieces[k].buf, pieces[k].n);
        done += got;
        if (got < pieces[k].n)
            break;
    }
    return done;
}

#else

seis_file::~seis_file()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool seis_file::open(const char *path)
{
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        // A folder opens on POSIX systems but holds no bytes to read: it is
        // not a file that can be opened for reading.
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    size_ = st.st_size > 0 ? static_cast<std::int64_t>(st.st_size) : 0;
    return true;
}

std::uint64_t seis_file::read_at(std::int64_t offset, void *buf, std::uint64_t n)
{
    if (offset < 0)
        return 0;
    auto *out = static_cast<unsigned char *>(buf);
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t want = n - done < max_piece ? n - done : max_piece;
        const ssize_t got = ::pread(fd_, out + done, static_cast<std::size_t>(want),
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::uint64_t>(got);
    }
    return done;
}

std::uint64_t seis_file::read_pieces_at(std::int64_t offset, const read_piece *pieces, std::size_t count)
{
    if (offset < 0)
        return 0;
    std::uint64_t done = 0;   // bytes arrived in all
    std::size_t k = 0;        // the piece being filled
    std::uint64_t within = 0; // bytes of piece k already filled
    while (k < count) {
        if (pieces[k].n == within) {
            ++k;
            within = 0;
            continue;
        }
        // As many pieces as one call takes, within max_piece bytes.
        struct iovec iov[max_iov];
        int m = 0;
        std::uint64_t batch = 0;
        for (std::size_t p = k; p < count && m < max_iov && batch < max_piece; ++p) {
            const std::uint64_t skip = p == k ? within : 0;
            std::uint64_t len = pieces[p].n - skip;
            if (len > max_piece - batch)
                len = max_piece - batch;
            if (len == 0)
                continue;
            iov[m].iov_base = static_cast<unsigned char *>(pieces[p].buf) + skip;
            iov[m].iov_len = static_cast<std::size_t>(len);
            batch += len;
            ++m;
        }
        const ssize_t got = ::preadv(fd_, iov, m, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::uint64_t>(got);
        for (std::uint64_t left = static_cast<std::uint64_t>(got); left > 0 && k < count;) {
            const std::uint64_t rest = pieces[k].n - within;
            if (left < rest) {
                within += left;
                left = 0;
            } else {
                left -= rest;
                ++k;
                within = 0;
            }
        }
    }
    return done;
}

#endif
