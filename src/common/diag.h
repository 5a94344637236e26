// Diagnostics: whole lines on standard error, printf-style, nothing added.
#ifndef IDL_SEISIO_DIAG_H
#define IDL_SEISIO_DIAG_H

#if defined(__GNUC__)
#define SEISIO_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define SEISIO_PRINTF(f, a)
#endif

// Writes the formatted text to standard error as it stands; the format
// carries its own newlines.
void seisio_msg(const char *fmt, ...) SEISIO_PRINTF(1, 2);

#endif
