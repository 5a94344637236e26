// Diagnostics: whole lines, printf-style, nothing added.  The library's
// routines write them to standard error; a program built on the readers may
// take them itself through a sink.
#ifndef IDL_SEISIO_DIAG_H
#define IDL_SEISIO_DIAG_H

#include <cstddef>

#if defined(__GNUC__)
#define SEISIO_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define SEISIO_PRINTF(f, a)
#endif

// Where a reader's messages go.  `line` receives each message as the reader
// formats it: one whole line, ending with its newline, `length` bytes long.
struct diag_sink {
    void (*line)(void *ctx, const char *text, std::size_t length);
    void *ctx;
};

// Formats the message and hands it to `sink`, or writes it to standard error
// as it stands when `sink` is null.  The format carries its own newline.
void seisio_msg(const diag_sink *sink, const char *fmt, ...) SEISIO_PRINTF(2, 3);

#endif
