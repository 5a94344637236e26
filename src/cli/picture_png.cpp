#include "picture_canvas.h"

#include <cmath>

// stb_image_write's deflate and CRC, private to this file; the PNG's
// chunks around them are written here, as stb writes only RGB and grey
// PNGs, not indexed ones.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace cli {

namespace {

// stb's deflate searches fewer matches at lower levels, 5 its least:
// a picture's large even areas and sharp edges lose little by it.
constexpr int deflate_level = 5;

// A diverging map: dark blue for the most negative, near white for zero,
// dark red for the most positive.
struct palette {
    rgb colour[256];
    palette()
    {
        const rgb stops[5] = {{5, 48, 97}, {67, 147, 195}, {247, 247, 247}, {214, 96, 77}, {103, 0, 31}};
        for (int i = 0; i <= map_last; ++i) {
            const double u = i * 4.0 / map_last;  // 0 to 4 over the stops
            const int k = u >= 4 ? 3 : static_cast<int>(u);
            const double f = u - k;
            auto mix = [&](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
            };
            colour[i] = {mix(stops[k].r, stops[k + 1].r), mix(stops[k].g, stops[k + 1].g),
                         mix(stops[k].b, stops[k + 1].b)};
        }
        colour[no_sample_colour] = {190, 190, 190};
        for (int k = 0; k <= grey_steps; ++k) {
            const std::uint8_t v = static_cast<std::uint8_t>(255 - k * 255 / grey_steps);
            colour[grey_first + k] = {v, v, v};
        }
    }
};

void put32(std::vector<unsigned char> &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// A chunk: length, type, data, CRC of type and data.
void chunk(std::vector<unsigned char> &out, const char *type, const unsigned char *data, std::size_t n)
{
    put32(out, static_cast<std::uint32_t>(n));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + n);
    put32(out, stbiw__crc32(out.data() + start, static_cast<int>(n + 4)));
}

} // namespace

const rgb *picture_palette()
{
    static const palette p;
    return p.colour;
}

std::vector<unsigned char> encode_png(const canvas &c)
{
    std::vector<unsigned char> out;
    const std::size_t w = static_cast<std::size_t>(c.width), h = static_cast<std::size_t>(c.height);
    if (w == 0 || h == 0 || c.pixels.size() != (w + 1) * h || c.pixels.size() > 0x7fffffff)
        return out;
    // The rows as the canvas holds them, each filtered by "none", as
    // indexed pictures compress best.
    int deflated = 0;
    unsigned char *z = stbi_zlib_compress(const_cast<unsigned char *>(c.pixels.data()),
                                          static_cast<int>(c.pixels.size()), &deflated, deflate_level);
    if (!z)
        return out;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.assign(signature, signature + 8);
    std::vector<unsigned char> header;
    put32(header, static_cast<std::uint32_t>(w));
    put32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed, deflate, no filter set, no interlace
    chunk(out, "IHDR", header.data(), header.size());
    unsigned char colours[256 * 3];
    const rgb *p = picture_palette();
    for (int i = 0; i < 256; ++i) {
        colours[3 * i] = p[i].r;
        colours[3 * i + 1] = p[i].g;
        colours[3 * i + 2] = p[i].b;
    }
    chunk(out, "PLTE", colours, sizeof colours);
    chunk(out, "IDAT", z, static_cast<std::size_t>(deflated));
    STBIW_FREE(z);
    chunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace cli
