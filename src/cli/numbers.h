// Numbers as the program prints them: integers, and floats in their
// shortest exact decimal form.
#ifndef SEISIO_CLI_NUMBERS_H
#define SEISIO_CLI_NUMBERS_H

#include <cstdint>
#include <string>

namespace cli {

// Writes the shortest decimal of v at p and returns where it ends (room
// for 24 bytes); see append_float for the values without one.
char *put_int(char *p, std::int64_t v);
char *put_float(char *p, float v);

void append_int(std::string &out, std::int64_t v);

// The shortest decimal that reads back as `v` ("nan", "inf", "-inf" for
// the values that have none).
void append_float(std::string &out, float v);

// The shortest decimal that reads back as `v`, written as people write
// numbers: digits and a point, never an exponent (0.0005, 1500,
// 0.000000125); "nan", "inf", "-inf" for the values that have none.
std::string plain_decimal(float v);
std::string plain_decimal(double v);

// A count and its noun, singular for 1: "1 trace", "48 traces" (`plural`
// for nouns that do not take an s).
std::string counted(std::int64_t n, const char *noun, const char *plural = nullptr);

// The float's shortest decimal as a double, so that a JSON writer prints
// 0.00025 for the float 0.00025f.
double float_as_decimal(float v);

} // namespace cli

#endif
