// The data area of a gather's picture: each trace's samples reduced to
// the picture's rows (the sample of largest magnitude of those a row
// covers, so that no spike is lost), then painted as variable density or
// as wiggles.  The axes and text around it: picture_axes.cpp.
#include "picture.h"
#include "picture_axes.h"
#include "picture_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cli {

namespace {

bool finite(float v) { return std::isfinite(v); }

// The scale that brings each trace's samples to [-1, 1]: by its own peak
// (gain trace) or by the record's (gain record); 0 for a trace of zeros.
std::vector<double> trace_scales(const gather &g, picture_gain gain)
{
    std::vector<double> peak(static_cast<std::size_t>(g.ntraces), 0.0);
    for (std::int32_t t = 0; t < g.ntraces; ++t) {
        const float *x = g.samples.data() + std::size_t(t) * std::size_t(g.nsamples);
        double p = 0;
        for (std::int32_t s = 0; s < g.trace_samples[std::size_t(t)]; ++s)
            if (finite(x[s]))
                p = std::max(p, static_cast<double>(std::fabs(x[s])));
        peak[std::size_t(t)] = p;
    }
    if (gain == picture_gain::record) {
        const double p = peak.empty() ? 0.0 : *std::max_element(peak.begin(), peak.end());
        std::fill(peak.begin(), peak.end(), p);
    }
    for (double &p : peak)
        p = p > 0 ? 1.0 / p : 0.0;
    return peak;
}

// Row y of the data area covers samples [first[y], end[y]) of the longest
// trace: at least one, several when the rows are fewer than the samples.
struct row_samples {
    std::vector<std::int32_t> first, end;
    row_samples(std::int32_t nsamples, int rows) : first(std::size_t(rows)), end(std::size_t(rows))
    {
        for (int y = 0; y < rows; ++y) {
            const std::int64_t a = std::int64_t(y) * nsamples / rows, b = std::int64_t(y + 1) * nsamples / rows;
            first[std::size_t(y)] = static_cast<std::int32_t>(a);
            end[std::size_t(y)] = static_cast<std::int32_t>(std::max(a + 1, b));
        }
    }
};

const float none = std::numeric_limits<float>::quiet_NaN();

// One trace reduced to the rows, scaled: the sample of largest magnitude
// of each row's samples, NaN past the trace's end.  With `smooth` and
// more rows than samples, rows between two samples take the straight line
// between them (wiggles); else the sample the row covers (density).
void trace_rows(const gather &g, std::int32_t t, double scale, const row_samples &rows, bool smooth,
                std::vector<float> &out)
{
    const float *x = g.samples.data() + std::size_t(t) * std::size_t(g.nsamples);
    const std::int32_t n = g.trace_samples[std::size_t(t)];
    const std::size_t count = rows.first.size();
    out.resize(count);
    auto value = [&](std::int32_t s) { return finite(x[s]) ? static_cast<double>(x[s]) * scale : 0.0; };
    for (std::size_t y = 0; y < count; ++y) {
        const std::int32_t a = rows.first[y], b = std::min(rows.end[y], n);
        if (a >= n) {
            out[y] = none;
            continue;
        }
        double v = value(a);
        if (smooth && rows.end[y] == a + 1 && std::int64_t(count) > g.nsamples) {
            // The row spans [lo, hi) in samples (a sample's time at its
            // centre): the sample in it, else the line between the two
            // about it.
            const double per_row = static_cast<double>(g.nsamples) / static_cast<double>(count);
            const double lo = y * per_row - 0.5, hi = lo + per_row;
            const double in = std::ceil(lo);
            const std::int32_t s = static_cast<std::int32_t>(std::floor(lo + per_row / 2));
            if (in < hi && in >= 0 && in < n)
                v = value(static_cast<std::int32_t>(in));
            else if (s >= 0 && s + 1 < n)
                v = value(s) + (value(s + 1) - value(s)) * (lo + per_row / 2 - s);
        } else {
            for (std::int32_t s = a + 1; s < b; ++s)
                if (std::fabs(value(s)) > std::fabs(v))
                    v = value(s);
        }
        out[y] = static_cast<float>(std::max(-1.0, std::min(1.0, v)));
    }
}

// Variable density: each column of the data area shows the trace (or,
// with more traces than columns, the sample of largest magnitude of the
// traces) that falls on it.
void paint_density(canvas &c, const gather &g, const picture_layout &l, const std::vector<double> &scales)
{
    const row_samples rows(g.nsamples, l.plot_height);
    const int w = l.plot_width, h = l.plot_height;
    std::vector<float> one, merged;
    auto traces_of = [&](int col, std::int32_t *t0, std::int32_t *t1) {
        *t0 = static_cast<std::int32_t>(std::int64_t(col) * g.ntraces / w);
        *t1 = static_cast<std::int32_t>(std::max<std::int64_t>(*t0 + 1, std::int64_t(col + 1) * g.ntraces / w));
    };
    // Each run of columns that show the same traces, its colours painted
    // row by row.
    for (int col = 0; col < w;) {
        std::int32_t t0 = 0, t1 = 0, u0 = 0, u1 = 0;
        traces_of(col, &t0, &t1);
        int end = col + 1;
        while (end < w && (traces_of(end, &u0, &u1), u0 == t0 && u1 == t1))
            ++end;
        merged.assign(std::size_t(h), none);
        for (std::int32_t t = t0; t < t1; ++t) {
            trace_rows(g, t, scales[std::size_t(t)], rows, false, one);
            for (std::size_t y = 0; y < std::size_t(h); ++y)
                if (!std::isnan(one[y]) && (std::isnan(merged[y]) || std::fabs(one[y]) > std::fabs(merged[y])))
                    merged[y] = one[y];
        }
        for (int y = 0; y < h; ++y) {
            const float v = merged[std::size_t(y)];
            const std::uint8_t colour =
                std::isnan(v) ? no_sample_colour : static_cast<std::uint8_t>(std::lround((v + 1.0) * map_zero));
            std::uint8_t *p = c.at(l.left + col, l.top + y);
            std::fill(p, p + (end - col), colour);
        }
        col = end;
    }
}

// Wiggles: each trace a line about its own baseline, the centre of its
// column, a peak of 1 reaching the next trace's baseline; the positive
// lobes filled.
void paint_wiggles(canvas &c, const gather &g, const picture_layout &l, const std::vector<double> &scales)
{
    c.fill(l.left, l.top, l.left + l.plot_width, l.top + l.plot_height, white);
    const row_samples rows(g.nsamples, l.plot_height);
    const double band = static_cast<double>(l.plot_width) / g.ntraces;
    const int lo = l.left, hi = l.left + l.plot_width - 1;
    auto clamp = [&](double x) { return static_cast<int>(std::lround(std::max<double>(lo, std::min<double>(hi, x)))); };
    std::vector<float> v;
    std::vector<int> xs;
    for (std::int32_t t = 0; t < g.ntraces; ++t) {
        trace_rows(g, t, scales[std::size_t(t)], rows, true, v);
        const double base = l.left + (t + 0.5) * band;
        const int xb = clamp(base), h = l.plot_height;
        xs.assign(std::size_t(h), -1);
        for (int y = 0; y < h; ++y)
            if (!std::isnan(v[std::size_t(y)]))
                xs[std::size_t(y)] = clamp(base + v[std::size_t(y)] * band);
        for (int y = 0; y < h; ++y) {
            const int x = xs[std::size_t(y)], py = l.top + y;
            if (x < 0)
                continue;
            if (v[std::size_t(y)] > 0)
                c.fill(xb, py, x + 1, py + 1, black);
            // The line: each row reaches halfway to its neighbours' points.
            int from = x, to = x;
            for (int n : {y - 1, y + 1})
                if (n >= 0 && n < h && xs[std::size_t(n)] >= 0) {
                    const int mid = (x + xs[std::size_t(n)]) / 2;
                    from = std::min(from, mid);
                    to = std::max(to, mid);
                }
            c.fill(from, py, to + 1, py + 1, black);
        }
    }
}

} // namespace

std::vector<unsigned char> draw_gather_png(const gather &g, const picture_options &o, picture_layout *layout)
{
    const int width = o.width > 0 ? o.width : picture_default_width;
    const int height = o.height > 0 ? o.height : picture_default_height;
    canvas c(std::clamp(width, picture_min_side, picture_max_side), std::clamp(height, picture_min_side, picture_max_side),
             white);
    picture_layout l;
    text_painters text;
    lay_out(g, c.width, c.height, text, l);
    if (drawable(g) && l.plot_width > 0 && l.plot_height > 0) {
        const std::vector<double> scales = trace_scales(g, o.gain);
        if (o.style == picture_style::wiggle)
            paint_wiggles(c, g, l, scales);
        else
            paint_density(c, g, l, scales);
    }
    draw_axes(c, g, l, text);
    std::vector<unsigned char> png = encode_png(c);
    if (layout)
        *layout = std::move(l);
    return png;
}

} // namespace cli
