#include "diag.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void seisio_msg(const diag_sink *sink, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    if (!sink) {
        std::vfprintf(stderr, fmt, ap);
        va_end(ap);
        std::fflush(stderr);
        return;
    }
    // The readers' lines are short; a longer one (a long path in the open
    // failure) is formatted again into room of its size.
    char small[512];
    va_list again;
    va_copy(again, ap);
    const int n = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        va_end(again);
        sink->line(sink->ctx, small, static_cast<std::size_t>(n));
        return;
    }
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, again);
    va_end(again);
    sink->line(sink->ctx, big.data(), static_cast<std::size_t>(n));
}
