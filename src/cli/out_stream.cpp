#include "out_stream.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace cli {

namespace {
constexpr std::size_t out_buffer_size = std::size_t(1) << 20;
}

// The thread that writes full buffers, one at a time, while the stream
// fills the other.
struct out_stream::writer {
    explicit writer(std::FILE *file) : f(file), spare(new char[out_buffer_size])
    {
        try {
            thread = std::thread([this] { run(); });
        } catch (...) {
            delete[] spare;
            throw;
        }
    }
    ~writer()
    {
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
        }
        changed.notify_all();
        thread.join();
        delete[] spare;
    }

    // Hands over `buf` holding n bytes and returns the buffer to fill next,
    // once the one written before is out.
    char *hand_over(char *buf, std::size_t n)
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [this] { return pending == nullptr; });
        pending = buf;
        pending_n = n;
        char *next = spare;
        spare = nullptr;
        lock.unlock();
        changed.notify_all();
        return next;
    }

    // Waits until everything handed over is written; false when a write
    // failed.
    bool drain()
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [this] { return pending == nullptr; });
        return ok;
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            changed.wait(lock, [this] { return pending != nullptr || stop; });
            if (!pending)
                return;
            char *buf = pending;
            const std::size_t n = pending_n;
            lock.unlock();
            const bool written = std::fwrite(buf, 1, n, f) == n;
            lock.lock();
            ok = ok && written;
            spare = buf;
            pending = nullptr;
            changed.notify_all();
        }
    }

    std::FILE *f;
    std::mutex m;
    std::condition_variable changed;
    char *pending = nullptr;  // the buffer being written
    std::size_t pending_n = 0;
    char *spare;              // the buffer free to fill next
    bool stop = false;
    bool ok = true;
    std::thread thread;
};

out_stream::out_stream(std::FILE *f) : f_(f), buf_(new char[out_buffer_size]) {}

out_stream::~out_stream()
{
    delete writer_;  // waits for the buffer it writes, if any
    delete[] buf_;
}

void out_stream::flush()
{
    if (!used_)
        return;
    if (!writer_) {
        // A thread can fail to start (no resources): then write here.
        try {
            writer_ = new writer(f_);
        } catch (...) {
            writer_ = nullptr;
            if (std::fwrite(buf_, 1, used_, f_) != used_)
                ok_ = false;
            used_ = 0;
            return;
        }
    }
    buf_ = writer_->hand_over(buf_, used_);
    used_ = 0;
}

char *out_stream::room(std::size_t n)
{
    if (out_buffer_size - used_ < n)
        flush();
    return buf_ + used_;
}

void out_stream::put(std::string_view s)
{
    while (s.size() > out_buffer_size - used_) {
        const std::size_t part = out_buffer_size - used_;
        std::memcpy(buf_ + used_, s.data(), part);
        used_ += part;
        s.remove_prefix(part);
        flush();
    }
    std::memcpy(buf_ + used_, s.data(), s.size());
    used_ += s.size();
}

bool out_stream::finish()
{
    // What is left is written here, after the writer's last buffer.
    if (writer_ && !writer_->drain())
        ok_ = false;
    if (used_ && std::fwrite(buf_, 1, used_, f_) != used_)
        ok_ = false;
    used_ = 0;
    if (std::fflush(f_) != 0)
        ok_ = false;
    return ok_;
}

bool write_out(std::FILE *f, const std::string &text)
{
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size())
        return false;
    return std::fflush(f) == 0;
}

} // namespace cli
