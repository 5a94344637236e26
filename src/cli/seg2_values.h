// The forms in which SEG-2 strings write the values seisio convert takes
// from them: decimal numbers kept exactly as written, and the dates and
// times of recorders.
#ifndef SEISIO_CLI_SEG2_VALUES_H
#define SEISIO_CLI_SEG2_VALUES_H

#include <cstdint>
#include <string_view>

namespace cli {

// A number as written: digits x 10^-places, places >= 0 ("12.00" is 1200
// and 2, "1.5E+003" 1500 and 0).
struct decimal {
    std::int64_t digits = 0;
    int places = 0;
};

// A decimal number, the whole text but blanks around it: a sign, digits
// with at most one point, an exponent (e or E).  False for anything else
// or more than 17 significant digits.
bool parse_decimal(std::string_view text, decimal *out);

// `d` in units of 10^-places, rounded half away from zero; false when it
// does not fit 32 bits.
bool scaled_int32(const decimal &d, int places, std::int32_t *out);

// Whether `d` times 10^places is a whole number.
bool is_whole(const decimal &d, int places);

// A whole value of `d` that fits 32 bits.
bool whole_int32(const decimal &d, std::int32_t *out);

// v times 10^n; false when its magnitude would pass 10^18.
bool times_power10(std::int64_t v, int n, std::int64_t *out);

// ACQUISITION_DATE as recorders write it, 14/MAR/2024 (any case) or
// 17/10/2021 (day/month/year): the year and the day of the year.
bool parse_acquisition_date(std::string_view text, int *year, int *day_of_year);

// ACQUISITION_TIME, 10:42:17 (seconds may have a fraction, which is
// dropped; 10:42 has none).
bool parse_acquisition_time(std::string_view text, int *hour, int *minute, int *second);

} // namespace cli

#endif
