// The pixels a picture is drawn on, and its colours: each pixel an index
// in one palette of 256 colours, which the PNG carries (an indexed PNG:
// a third of the bytes of RGB to compress, and its time).
//   0 to 200    the colour map of variable density, zero at 100
//   201         no sample (past the end of a shorter trace)
//   202 to 255  greys from white to black, for lines and text
#ifndef SEISIO_CLI_PICTURE_CANVAS_H
#define SEISIO_CLI_PICTURE_CANVAS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cli {

constexpr int map_last = 200, map_zero = 100;
constexpr std::uint8_t no_sample_colour = 201;
constexpr int grey_first = 202, grey_steps = 53;  // grey_first + grey_steps: black

// The palette index of the grey nearest to `value` (0 black to 255 white).
constexpr std::uint8_t grey(int value)
{
    return static_cast<std::uint8_t>(grey_first + ((255 - value) * grey_steps + 127) / 255);
}
constexpr std::uint8_t white = grey(255), black = grey(0);

struct rgb {
    std::uint8_t r, g, b;
};

// The palette's 256 colours.
const rgb *picture_palette();

// Each row is held as PNG encodes it, after a byte of its filter type
// (0, none): the canvas is the data that the encoder deflates.
struct canvas {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // height rows of 1 + width bytes

    canvas(int w, int h, std::uint8_t background)
        : width(w), height(h), pixels((std::size_t(w) + 1) * std::size_t(h), background)
    {
        for (int y = 0; y < h; ++y)
            pixels[std::size_t(y) * (std::size_t(w) + 1)] = 0;
    }

    std::uint8_t *at(int x, int y)
    {
        return pixels.data() + std::size_t(y) * (std::size_t(width) + 1) + 1 + std::size_t(x);
    }

    // The rectangle [x0, x1) x [y0, y1), clipped to the canvas.
    void fill(int x0, int y0, int x1, int y1, std::uint8_t colour)
    {
        x0 = x0 < 0 ? 0 : x0;
        y0 = y0 < 0 ? 0 : y0;
        x1 = x1 > width ? width : x1;
        y1 = y1 > height ? height : y1;
        for (int y = y0; y < y1; ++y)
            for (std::uint8_t *p = at(x0, y), *end = p + (x1 - x0); p < end; ++p)
                *p = colour;
    }

    // Pixel (x, y), when on the canvas, moved by alpha / 255 towards the
    // grey `ink` (0 black to 255 white): text on the picture's white or
    // grey.  A pixel of the colour map takes the ink where alpha passes half.
    void blend(int x, int y, int ink, unsigned alpha)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || alpha == 0)
            return;
        std::uint8_t &p = *at(x, y);
        if (p < grey_first) {
            if (alpha > 127)
                p = grey(ink);
            return;
        }
        const int under = 255 - (p - grey_first) * 255 / grey_steps;
        p = grey(under + (ink - under) * static_cast<int>(alpha) / 255);
    }
};

// The canvas as an indexed PNG of picture_palette(); empty when it cannot
// be encoded.
std::vector<unsigned char> encode_png(const canvas &c);

} // namespace cli

#endif
