// The frame of a gather's picture: where the data area lies, the time
// axis down the left, the traces' labels across the top and the title.
#ifndef SEISIO_CLI_PICTURE_AXES_H
#define SEISIO_CLI_PICTURE_AXES_H

#include "picture.h"
#include "picture_canvas.h"
#include "picture_text.h"

namespace cli {

// The two sizes of text a picture uses.
struct text_painters {
    text_painter title{15.0f}, label{12.0f};
};

// Whether `g`'s counts and arrays agree, so that it can be drawn.
bool drawable(const gather &g);

// Fills `l` for a picture of width x height pixels of `g`: the data area,
// and the ticks of both axes with their pixels.  A picture too small for
// text is all data area, with no ticks.
void lay_out(const gather &g, int width, int height, text_painters &text, picture_layout &l);

// The frame, ticks, labels and title that `l` holds.
void draw_axes(canvas &c, const gather &g, const picture_layout &l, text_painters &text);

} // namespace cli

#endif
