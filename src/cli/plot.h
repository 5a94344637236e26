// seisio plot: one PNG picture of a record's traces.
#ifndef SEISIO_CLI_PLOT_H
#define SEISIO_CLI_PLOT_H

#include "picture.h"

#include <string>

namespace cli {

struct plot_options {
    std::string output;       // empty: <input's name without its extension>.png in the current folder
    picture_options picture;
    std::string traces;       // "A:B", "A:", ":B" or "A", traces counted from 1; empty: all
    named_format format = named_format::none;
    bool json = false;        // a JSON summary, with where the axes put what they show
};

// Parses --size WxH into the options' width and height; false for another
// text or a side out of bounds.
bool parse_picture_size(const std::string &text, picture_options &o);

// Draws `input` into the output PNG; the exit status (0, 1 or 2).
int run_plot(const std::string &input, const plot_options &options);

} // namespace cli

#endif
