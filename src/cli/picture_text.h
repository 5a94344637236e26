// Text on a picture, in DejaVu Sans, which the program carries in itself
// (the font's bytes are compiled in), drawn by stb_truetype.
#ifndef SEISIO_CLI_PICTURE_TEXT_H
#define SEISIO_CLI_PICTURE_TEXT_H

#include "picture_canvas.h"

#include <memory>
#include <string_view>

namespace cli {

class text_painter {
public:
    // Text whose lines are `pixel_height` pixels high.
    explicit text_painter(float pixel_height);
    ~text_painter();
    text_painter(const text_painter &) = delete;
    text_painter &operator=(const text_painter &) = delete;

    // The height of a line, and the width of a text on it.  Texts are
    // UTF-8; a byte that is no part of a UTF-8 character counts as the
    // Latin-1 character it codes.
    int line_height() const;
    int width(std::string_view text);

    // The text with the top of its line at y, from x rightwards, in the
    // grey `ink` (0 black to 255 white).
    void draw(canvas &c, int x, int y, std::string_view text, int ink);
    // The text turned a quarter to the left (read upwards), the top of its
    // line at x, from y upwards.
    void draw_upwards(canvas &c, int x, int y, std::string_view text, int ink);

private:
    struct state;
    std::unique_ptr<state> s_;
};

} // namespace cli

#endif
