// The keywords a trace descriptor block's strings may carry, and the number
// conversions they use.  Conversion follows the "C" locale whatever locale
// the host process has set.
#ifndef IDL_SEISIO_SEG2_KEYWORDS_H
#define IDL_SEISIO_SEG2_KEYWORDS_H

#include "seg2_reader.h"

// Tests the NUL-terminated `text` against "DELAY", "DESCALING_FACTOR",
// "SAMPLE_INTERVAL" and "STACK", in that order; the first one the text begins
// with takes its value from the text after it.  Other texts are ignored.
void apply_trace_keyword(const char *text, trace_info *info);

// Which keyword of that table the NUL-terminated `text` begins with (0 to
// 3, in that order), or -1: the field it sets.  Only the first 16 bytes of
// a text decide.
int trace_keyword(const char *text);

// As the standard atof in the "C" locale: leading white space, a sign,
// decimal or hexadecimal digits, "inf" or "nan"; 0 without a number.
double seg2_atof(const char *text);

// As the standard atol in the "C" locale, kept within 32 bits (a value past
// the range becomes its nearest end).
std::int32_t seg2_atol(const char *text);

#endif
