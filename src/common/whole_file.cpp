#include "whole_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The most bytes handed to one write call.
constexpr std::size_t write_chunk = std::size_t(4) << 20;

std::string system_error(const std::string &path, int e)
{
    return "cannot write " + path + ": " + (e ? std::strerror(e) : "unknown error");
}

// What the target is now: absent, or a file or folder, writable or not.
struct target_state {
    bool exists = false;
    bool folder = false;
    bool writable = true;
};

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
bool state_of(const std::string &path, target_state *st)
{
    struct _stat64 s;
    if (_stat64(path.c_str(), &s) != 0)
        return errno == ENOENT;
    st->exists = true;
    st->folder = (s.st_mode & _S_IFDIR) != 0;
    st->writable = (s.st_mode & _S_IWRITE) != 0;
    return true;
}
// The target is the path itself.
bool resolve_target(const std::string &path, std::string *target, std::string *)
{
    *target = path;
    return true;
}
void sync_folder(const std::string &) {}
#else
int create_new(const char *path) { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
long long write_some(int fd, const unsigned char *p, std::size_t n) { return ::write(fd, p, n); }
int sync_file(int fd) { return ::fsync(fd); }
int close_fd(int fd) { return ::close(fd); }
int process_id() { return static_cast<int>(::getpid()); }
bool rename_over(const char *from, const char *to) { return std::rename(from, to) == 0; }
bool state_of(const std::string &path, target_state *st)
{
    struct stat s;
    if (::stat(path.c_str(), &s) != 0)
        return errno == ENOENT;
    st->exists = true;
    st->folder = S_ISDIR(s.st_mode);
    st->writable = (s.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return true;
}
// The file that writing to `path` replaces: `path`, or the file that a
// symbolic link (or a chain of them) names, existing or not.
bool resolve_target(const std::string &path, std::string *target, std::string *error)
{
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat s;
        if (::lstat(p.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) {
            *target = p;
            return true;
        }
        std::vector<char> link(static_cast<std::size_t>(s.st_size > 0 ? s.st_size : 255) + 1);
        errno = 0;
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
            *error = system_error(path, n < 0 ? errno : EIO);
            return false;
        }
        const std::string named(link.data(), static_cast<std::size_t>(n));
        const std::size_t slash = p.rfind('/');
        p = named[0] == '/' || slash == std::string::npos ? named : p.substr(0, slash + 1) + named;
    }
    *error = system_error(path, ELOOP);
    return false;
}
// The rename made durable too: the folder's entry is synced (where the
// system lets a folder be opened for that).
void sync_folder(const std::string &file)
{
    const std::size_t slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}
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
    if (!resolve_target(path_, &target_, error))
        return false;
    target_state st;
    errno = 0;
    if (!state_of(target_, &st)) {
        *error = system_error(path_, errno);
        return false;
    }
    if (st.folder) {
        *error = "cannot write " + path_ + ": it is a folder";
        return false;
    }
    if (st.exists && !st.writable) {
        *error = path_ + " is read-only";
        return false;
    }
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = target_ + ".seisio-" + std::to_string(process_id()) + "-" + std::to_string(serial++);
        errno = 0;
        fd_ = create_new(name.c_str());
        if (fd_ >= 0) {
            temp_ = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    *error = system_error(path_, errno);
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
            *error = system_error(path_, errno);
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
        *error = system_error(path_, errno);
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    errno = 0;
    if (close_fd(fd) != 0) {
        *error = system_error(path_, errno);
        return false;
    }
    return true;
}

bool whole_file::rename(std::string *error)
{
    errno = 0;
    if (fd_ >= 0 || temp_.empty() || !rename_over(temp_.c_str(), target_.c_str())) {
        *error = system_error(path_, errno);
        return false;
    }
    renamed_ = true;
    sync_folder(target_);
    return true;
}

bool write_whole_file(const std::string &path, const void *bytes, std::size_t n, std::string *error)
{
    whole_file out(path);
    return out.open(error) && out.write(bytes, n, error) && out.commit(error);
}
