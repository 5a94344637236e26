#include "array_buffer.h"

#include <cstdlib>
#include <limits>

namespace cli {

namespace {
// A buffer kept for the next file holds at most this many floats.
constexpr std::uint64_t keep_floats = std::uint64_t(16) << 20;
} // namespace

void memory_budget::acquire(std::uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [&] { return in_use_ == 0 || in_use_ + bytes <= limit_; });
    in_use_ += bytes;
}

void memory_budget::release(std::uint64_t bytes)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        in_use_ -= bytes;
    }
    freed_.notify_all();
}

array_buffer::~array_buffer()
{
    done();
    std::free(data_);
}

float *array_buffer::get(std::uint64_t n)
{
    const std::uint64_t want = n ? n : 1;
    if (want > std::numeric_limits<std::size_t>::max() / sizeof(float))
        return nullptr;
    if (budget_ && want > keep_floats) {
        counted_ = want * sizeof(float);
        budget_->acquire(counted_);
    }
    if (want > size_) {
        std::free(data_);
        size_ = 0;
        data_ = static_cast<float *>(std::malloc(static_cast<std::size_t>(want) * sizeof(float)));
        if (data_)
            size_ = want;
    }
    return data_;
}

void array_buffer::done()
{
    if (size_ > keep_floats) {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
    }
    if (budget_ && counted_) {
        budget_->release(counted_);
        counted_ = 0;
    }
}

} // namespace cli
