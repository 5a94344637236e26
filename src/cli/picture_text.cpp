#include "picture_text.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

// stb_truetype, its functions private to this file.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace cli {

// DejaVu Sans, from the build (cmake/embed_file.cmake).
extern const unsigned char dejavu_sans[];
extern const std::size_t dejavu_sans_size;

namespace {

struct glyph {
    int index = 0;
    float advance = 0;     // pixels
    int x0 = 0, y0 = 0;    // the bitmap's corner from the pen, y from the baseline
    int w = 0, h = 0;
    std::vector<unsigned char> alpha;
};

// The next character of UTF-8 text from `i`; a byte that starts no
// well-formed character is taken as Latin-1.
std::uint32_t next_char(std::string_view s, std::size_t &i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The bytes that follow a lead byte.
    const int more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    if (more == 0 || i + static_cast<std::size_t>(more) >= s.size()) {
        ++i;
        return c;
    }
    std::uint32_t v = c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        v = (v << 6) | (d & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    const std::uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
    if (v < least[more] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) {
        ++i;
        return c;
    }
    i += static_cast<std::size_t>(more) + 1;
    return v;
}

} // namespace

struct text_painter::state {
    stbtt_fontinfo font{};
    bool ok = false;
    float scale = 0;
    int ascent = 0, line = 0;
    std::unordered_map<std::uint32_t, glyph> glyphs;

    const glyph &get(std::uint32_t cp)
    {
        auto found = glyphs.find(cp);
        if (found != glyphs.end())
            return found->second;
        glyph g;
        g.index = stbtt_FindGlyphIndex(&font, static_cast<int>(cp));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font, g.index, &advance, &bearing);
        g.advance = advance * scale;
        int x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&font, g.index, scale, scale, &g.x0, &g.y0, &x1, &y1);
        g.w = x1 - g.x0;
        g.h = y1 - g.y0;
        if (g.w > 0 && g.h > 0) {
            g.alpha.resize(std::size_t(g.w) * std::size_t(g.h));
            stbtt_MakeGlyphBitmap(&font, g.alpha.data(), g.w, g.h, g.w, scale, scale, g.index);
        } else {
            g.w = g.h = 0;
        }
        return glyphs.emplace(cp, std::move(g)).first->second;
    }

    // Hands every pixel of the text to put(x, y, alpha), x from the pen's
    // start, y from the top of the line.
    template <class Put> float render(std::string_view text, Put put)
    {
        float pen = 0;
        int previous = -1;
        for (std::size_t i = 0; ok && i < text.size();) {
            const glyph &g = get(next_char(text, i));
            if (previous >= 0)
                pen += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&font, previous, g.index));
            const int gx = static_cast<int>(std::lround(pen)) + g.x0, gy = ascent + g.y0;
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x)
                    if (const unsigned a = g.alpha[std::size_t(y) * std::size_t(g.w) + std::size_t(x)])
                        put(gx + x, gy + y, a);
            pen += g.advance;
            previous = g.index;
        }
        return pen;
    }
};

text_painter::text_painter(float pixel_height) : s_(new state)
{
    const int offset = stbtt_GetFontOffsetForIndex(dejavu_sans, 0);
    s_->ok = dejavu_sans_size > 0 && offset >= 0 && stbtt_InitFont(&s_->font, dejavu_sans, offset) != 0;
    if (!s_->ok)
        return;
    s_->scale = stbtt_ScaleForPixelHeight(&s_->font, pixel_height);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&s_->font, &ascent, &descent, &gap);
    s_->ascent = static_cast<int>(std::lround(ascent * s_->scale));
    s_->line = static_cast<int>(std::lround((ascent - descent) * s_->scale));
}

text_painter::~text_painter() = default;

int text_painter::line_height() const { return s_->line; }

int text_painter::width(std::string_view text)
{
    return static_cast<int>(std::ceil(s_->render(text, [](int, int, unsigned) {})));
}

void text_painter::draw(canvas &c, int x, int y, std::string_view text, int ink)
{
    s_->render(text, [&](int px, int py, unsigned a) { c.blend(x + px, y + py, ink, a); });
}

void text_painter::draw_upwards(canvas &c, int x, int y, std::string_view text, int ink)
{
    s_->render(text, [&](int px, int py, unsigned a) { c.blend(x + py, y - px, ink, a); });
}

} // namespace cli
