#include "whole_file.h"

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

// The most bytes handed to one write call.
constexpr std::size_t write_chunk = std::size_t(4) << 20;

std::string system_error(const char *what, const std::string &path, int e)
{
    return std::string(what) + " " + path + ": " + (e ? std::strerror(e) : "unknown error");
}

#if defined(_WIN32)
int create_new(const char *path)
{
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long write_some(int fd, const unsigned char *p, std::size_t n) { return _write(fd, p, static_cast<unsigned>(n)); }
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
long long write_some(int fd, const unsigned char *p, std::size_t n) { return ::write(fd, p, n); }
int sync_file(int fd) { return ::fsync(fd); }
int close_fd(int fd) { return ::close(fd); }
int process_id() { return static_cast<int>(::getpid()); }
bool rename_over(const char *from, const char *to) { return std::rename(from, to) == 0; }
#endif

} // namespace

whole_file::~whole_file()
{
    if (fd_ >= 0)
        close_fd(fd_);
    if (!renamed_ && !temp_.empty())
        std::remove(temp_.c_str());
}

bool whole_file::open(std::string *error)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path_ + ".seisio-" + std::to_string(process_id()) + "-" + std::to_string(serial++);
        errno = 0;
        fd_ = create_new(name.c_str());
        if (fd_ >= 0) {
            temp_ = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    *error = system_error("cannot create a file beside", path_, errno);
    return false;
}

bool whole_file::write(const void *bytes, std::size_t n, std::string *error)
{
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    while (n > 0) {
        errno = 0;
        const long long done = fd_ < 0 ? -1 : write_some(fd_, p, n < write_chunk ? n : write_chunk);
        if (done <= 0) {
            if (done < 0 && errno == EINTR)
                continue;
            *error = system_error("cannot write", temp_, errno);
            return false;
        }
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool whole_file::close(std::string *error)
{
    errno = 0;
    if (fd_ < 0 || sync_file(fd_) != 0) {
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

bool whole_file::rename(std::string *error)
{
    errno = 0;
    if (fd_ >= 0 || temp_.empty() || !rename_over(temp_.c_str(), path_.c_str())) {
        *error = system_error("cannot put the file in place of", path_, errno);
        return false;
    }
    renamed_ = true;
    return true;
}

bool write_whole_file(const std::string &path, const void *bytes, std::size_t n, std::string *error)
{
    whole_file out(path);
    return out.open(error) && out.write(bytes, n, error) && out.commit(error);
}

} // namespace cli
