// A temporary array for one call or one trace: allocated without throwing and
// without clearing (the reader fills it before use), released when it goes
// out of scope, on every way out.
#ifndef IDL_SEISIO_HEAP_ARRAY_H
#define IDL_SEISIO_HEAP_ARRAY_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

template <class T> class heap_array {
public:
    heap_array() = default;
    heap_array(const heap_array &) = delete;
    heap_array &operator=(const heap_array &) = delete;
    ~heap_array() { std::free(ptr_); }

    // Makes room for n elements (at least one byte is asked for, so that a
    // count of 0 is not mistaken for a failure).  Returns false when the
    // size does not fit size_t or the memory cannot be had.
    bool allocate(std::uint64_t n)
    {
        std::free(ptr_);
        ptr_ = nullptr;
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            return false;
        const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
        ptr_ = static_cast<T *>(std::malloc(bytes ? bytes : 1));
        return ptr_ != nullptr;
    }

    T *get() const { return ptr_; }
    T &operator[](std::size_t i) const { return ptr_[i]; }

private:
    T *ptr_ = nullptr;
};

#endif
