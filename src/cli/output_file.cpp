#include "output_file.h"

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

#if defined(_WIN32)
int create_new(const char *path)
{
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

std::string system_error(const char *what, const std::string &path, int e)
{
    return std::string(what) + " " + path + ": " + (e ? std::strerror(e) : "unknown error");
}

output_file::output_file(const std::string &path) : path_(path) {}

output_file::~output_file()
{
    close_file();
    if (!placed_ && !temp_.empty())
        std::remove(temp_.c_str());
}

bool output_file::open(std::string *error)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path_ + ".seisio-" + std::to_string(process_id()) + "-" + std::to_string(serial++);
        errno = 0;
        fd_ = create_new(name.c_str());
        if (fd_ >= 0) {
            temp_ = name;
            buffer_.reserve(buffer_bytes + 65536);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    *error = system_error("cannot create a file beside", path_, errno);
    return false;
}

std::uint8_t *output_file::extend(std::size_t n)
{
    const std::size_t at = buffer_.size();
    buffer_.resize(at + n);
    return buffer_.data() + at;
}

bool output_file::written(std::string *error) { return buffer_.size() < buffer_bytes || flush(error); }

bool output_file::flush(std::string *error)
{
    const std::uint8_t *p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        errno = 0;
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

void output_file::close_file()
{
    if (fd_ >= 0)
        close_fd(fd_);
    fd_ = -1;
}

bool output_file::finish(std::string *error)
{
    if (!flush(error))
        return false;
    errno = 0;
    if (sync_file(fd_) != 0) {
        *error = system_error("cannot write", temp_, errno);
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    errno = 0;
    if (close_fd(fd) != 0) {
        *error = system_error("cannot write", temp_, errno);
        return false;
    }
    return true;
}

bool output_file::put_in_place(std::string *error)
{
    errno = 0;
    if (!rename_over(temp_.c_str(), path_.c_str())) {
        *error = system_error("cannot put the file in place of", path_, errno);
        return false;
    }
    placed_ = true;
    return true;
}

} // namespace cli
