#include "diag.h"

#include <cstdarg>
#include <cstdio>

void seisio_msg(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fflush(stderr);
}
