// The one line of progress that a long run of seisio check or report shows
// on standard error while it goes, drawn over itself and wiped at the end.
// It is shown only when standard error is a terminal.
#ifndef SEISIO_CLI_PROGRESS_LINE_H
#define SEISIO_CLI_PROGRESS_LINE_H

#include <chrono>
#include <cstddef>
#include <string>

namespace cli {

// How long a run goes before it shows its progress, and how often the
// line is redrawn.
constexpr auto progress_after = std::chrono::milliseconds(500);
constexpr auto progress_every = std::chrono::milliseconds(100);

// Whether standard error is a terminal (where a progress line may be drawn).
bool stderr_is_terminal();

class progress_line {
public:
    // Draws `text` over the line drawn before, padded with spaces past its
    // end when it is the shorter.
    void draw(const std::string &text);

    // Wipes the line, if one is shown.
    void clear();

private:
    bool shown_ = false;
    std::size_t width_ = 0;
};

} // namespace cli

#endif
