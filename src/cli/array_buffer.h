// The trace read's array, kept between the files a command reads, and the
// budget of memory that the arrays of files read at the same time share.
#ifndef SEISIO_CLI_ARRAY_BUFFER_H
#define SEISIO_CLI_ARRAY_BUFFER_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace cli {

// The bytes of trace-read arrays that files read at the same time may hold
// together.  One array larger than the limit is read alone.
class memory_budget {
public:
    explicit memory_budget(std::uint64_t limit) : limit_(limit) {}
    void acquire(std::uint64_t bytes);
    void release(std::uint64_t bytes);

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    std::uint64_t limit_, in_use_ = 0;
};

// Memory for the trace read's array, kept between files by a caller that
// reads many (the readers never keep memory between calls; this program
// may).  With a budget, each array is counted against it while it is read.
class array_buffer {
public:
    explicit array_buffer(memory_budget *budget = nullptr) : budget_(budget) {}
    array_buffer(const array_buffer &) = delete;
    array_buffer &operator=(const array_buffer &) = delete;
    ~array_buffer();
    // Room for n floats, not cleared, until done(); null when it cannot be had.
    float *get(std::uint64_t n);
    // The floats of the last get(), until done().
    const float *data() const { return data_; }
    // The array is read: a large buffer is given back, a small one kept
    // for the next file.
    void done();

private:
    memory_budget *budget_;
    float *data_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t counted_ = 0;  // bytes acquired from the budget
};

} // namespace cli

#endif
