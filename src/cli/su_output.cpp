#include "su_output.h"

#include "common/byte_order.h"
#include "common/byte_swap.h"
#include "common/seis_file.h"
#include "su/su_header_words.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace cli {

namespace {

// Bytes buffered before they are written.
constexpr std::size_t buffer_bytes = std::size_t(4) << 20;

// The width of the word that starts at each byte of a header, 0 inside one.
std::array<std::uint8_t, su_header_size> word_widths()
{
    std::array<std::uint8_t, su_header_size> w{};
    for (const su_header_word &word : su_header_words)
        w[static_cast<std::size_t>(word.offset)] = static_cast<std::uint8_t>(su_word_width(word.type));
    for (int k = 0; k < su_unass_count; ++k)
        w[static_cast<std::size_t>(su_unass_offset + 2 * k)] = 2;
    return w;
}

// An e of 0 gives "unknown error", so callers clear errno before the call they report on;
// otherwise a stale code could be named.
std::string system_error(const char *what, const std::string &path, int e)
{
    return std::string(what) + " " + path + ": " + (e ? std::strerror(e) : "unknown error");
}

#if defined(_WIN32)
int create_new(const char *path)
{
    // _O_EXCL makes an existing name fail with EEXIST, which open() relies on; _O_BINARY keeps the
    // runtime from expanding 0x0A bytes in the data to CR LF.
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long write_some(int fd, const std::uint8_t *p, std::size_t n) { return _write(fd, p, static_cast<unsigned>(n)); }
int sync_file(int fd) { return _commit(fd); }
int close_fd(int fd) { return _close(fd); }
int process_id() { return _getpid(); }
// MoveFileEx with replacing: std::rename fails on Windows when the
// target exists.
bool rename_over(const char *from, const char *to)
{
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Callers read errno, which MoveFileExA does not set.
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}
#else
int create_new(const char *path) { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
long long write_some(int fd, const std::uint8_t *p, std::size_t n) { return ::write(fd, p, n); }
int sync_file(int fd) { return ::fsync(fd); }
int close_fd(int fd) { return ::close(fd); }
int process_id() { return static_cast<int>(::getpid()); }
bool rename_over(const char *from, const char *to) { return std::rename(from, to) == 0; }
#endif

} // namespace

void su_store16(std::uint8_t *p, std::uint16_t v, su_byte_order order)
{
    if (order == su_byte_order::little) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    } else {
        p[0] = static_cast<std::uint8_t>(v >> 8);
        p[1] = static_cast<std::uint8_t>(v);
    }
}

void su_store32(std::uint8_t *p, std::uint32_t v, su_byte_order order)
{
    // Byte k of the value, counted from the lowest, goes to p[k] or p[3 - k]: for 0x01020304, k =
    // 0 stores 04 at p[0] in little-endian and at p[3] in big-endian.
    for (int k = 0; k < 4; ++k)
        p[order == su_byte_order::little ? k : 3 - k] = static_cast<std::uint8_t>(v >> (8 * k));
}

void su_reverse_header(std::uint8_t *header)
{
    static const std::array<std::uint8_t, su_header_size> widths = word_widths();
    // A word of width 4 at offset 8 swaps bytes 8 and 11, then 9 and 10. Offsets inside a word
    // have width 0 and are passed over by the widths[at] > 1 test.
    for (std::size_t at = 0; at < su_header_size; ++at)
        for (std::size_t lo = at, hi = at + widths[at] - 1; widths[at] > 1 && lo < hi; ++lo, --hi) {
            const std::uint8_t t = header[lo];
            header[lo] = header[hi];
            header[hi] = t;
        }
}

su_output::su_output(const std::string &path, su_byte_order order)
    : path_(path), order_(order), isa_(cpu_vector_isa())
{
}

su_output::~su_output()
{
    // Closed first, since Windows does not delete a file that is open this way.
    close_file();
    if (!committed_ && !temp_.empty())
        std::remove(temp_.c_str());
}

bool su_output::open(std::string *error)
{
    // Shared by all outputs of the process, so two of them writing to the same path still get
    // different temporary names.
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path_ + ".seisio-" + std::to_string(process_id()) + "-" + std::to_string(serial++);
        errno = 0;
        fd_ = create_new(name.c_str());
        if (fd_ >= 0) {
            temp_ = name;
            // The extra 64 KiB lets the trace that crosses the flush threshold fit without
            // reallocation, up to 16324 samples with its 240-byte header.
            buffer_.reserve(buffer_bytes + 65536);
            return true;
        }
        // Only a name already taken is worth another try with the next serial number.
        if (errno != EEXIST)
            break;
    }
    *error = system_error("cannot create a file beside", path_, errno);
    return false;
}

bool su_output::put_trace(const std::uint8_t *header, const float *samples, std::size_t count, std::size_t pad,
                          std::string *error)
{
    buffer_.insert(buffer_.end(), header, header + su_header_size);
    const std::size_t at = buffer_.size();
    buffer_.resize(at + 4 * (count + pad));
    if (count > 0) {
        std::memcpy(buffer_.data() + at, samples, 4 * count);
        if (host_is_little_endian() != (order_ == su_byte_order::little))
            swap32_in_place(buffer_.data() + at, count, isa_);
    }
    std::memset(buffer_.data() + at + 4 * count, 0, 4 * pad);
    return buffer_.size() < buffer_bytes || flush(error);
}

bool su_output::flush(std::string *error)
{
    const std::uint8_t *p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        errno = 0;
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const long long n = write_some(fd_, p, left < buffer_bytes ? left : buffer_bytes);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            *error = system_error("cannot write", temp_, errno);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

void su_output::close_file()
{
    if (fd_ >= 0)
        close_fd(fd_);
    fd_ = -1;
}

bool su_output::commit(std::string *error)
{
    if (!flush(error))
        return false;
    errno = 0;
    if (sync_file(fd_) != 0) {
        *error = system_error("cannot write", temp_, errno);
        return false;
    }
    // Forgotten before closing, so that the destructor cannot close the same number again after a
    // failed close.
    const int fd = fd_;
    fd_ = -1;
    errno = 0;
    if (close_fd(fd) != 0) {
        *error = system_error("cannot write", temp_, errno);
        return false;
    }
    // A reader tells the order from the first headers alone; in a file
    // whose first ns reads the same both ways, or whose samples happen to
    // describe it in the other order too, it cannot.
    su_layout layout;
    {
        seis_file check;  // closed before the rename, which Windows needs
        std::uint8_t first[su_header_size];
        if (!check.open(temp_.c_str()) || check.read_at(0, first, sizeof first) != sizeof first) {
            *error = "cannot read back " + temp_;
            return false;
        }
        layout = su_file_layout(check, first);
    }
    if (!layout.described || layout.order != order_) {
        *error = std::string("SU readers would take the file as ") +
                 (layout.order == su_byte_order::little ? "little" : "big") +
                 "-endian, so it is not written " +
                 (order_ == su_byte_order::little ? "little" : "big") + "-endian";
        return false;
    }
    errno = 0;
    if (!rename_over(temp_.c_str(), path_.c_str())) {
        *error = system_error("cannot put the file in place of", path_, errno);
        return false;
    }
    // Set only after the rename; every earlier return leaves the temporary file to the destructor.
    committed_ = true;
    return true;
}

} // namespace cli
