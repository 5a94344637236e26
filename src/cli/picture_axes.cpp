#include "picture_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cli {

namespace {

constexpr int text_ink = 0, axis_ink = 90;  // greys
constexpr int pad = 8, tick_length = 5, gap = 6;
constexpr int time_tick_spacing = 45;  // pixels between time ticks, at least

// The rows of the text above the data area.
struct rows {
    int title_y, label_y, top;
    explicit rows(text_painters &t)
        : title_y(6), label_y(6 + t.title.line_height() + 6),
          top(label_y + t.label.line_height() + 3 + tick_length)
    {
    }
};

bool with_text(int width, int height)
{
    return width >= picture_text_min_width && height >= picture_text_min_height;
}

// The smallest of 1, 2 and 5 times a power of ten that is at least x.
double round_step(double x)
{
    if (!(x > 0))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= x * (1 - 1e-9))
            return m * power;
    return 10 * power;
}

std::string number(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    // No "-0".
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-')
        s.erase(0, 1);
    return s;
}

// Seconds as a short text: "0.25 ms", "2 ms", "1.5 s".
std::string duration(double seconds)
{
    char text[64];
    if (seconds < 1)
        std::snprintf(text, sizeof text, "%g ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

// The title: the name, then the counts and the interval; a name too long
// for `room` pixels is cut, with an ellipsis.
std::string title_of(const gather &g, text_painter &font, int room)
{
    const std::string dot = " \xC2\xB7 ";
    std::string t = dot;
    if (g.first_trace != 1)
        t += "traces " + std::to_string(g.first_trace) + " to " + std::to_string(g.first_trace + g.ntraces - 1);
    else
        t += std::to_string(g.ntraces) + (g.ntraces == 1 ? " trace" : " traces");
    t += dot + std::to_string(g.nsamples) + (g.nsamples == 1 ? " sample" : " samples");
    t += dot + (g.dt > 0 ? duration(g.dt) + " interval" : std::string("interval unknown"));
    std::string name = g.title;
    const int left = room - font.width(t);
    if (font.width(name) > left) {
        const std::string ellipsis = "\xE2\x80\xA6";
        while (!name.empty() && font.width(name + ellipsis) > left) {
            name.pop_back();
            while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
                name.pop_back();  // a whole UTF-8 character
            if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0)
                name.pop_back();
        }
        name += ellipsis;
    }
    return name + t;
}

std::string time_title(const picture_layout &l)
{
    const std::string unit = l.time_unit;
    return unit == "sample" ? "sample" : "time (" + unit + ")";
}

std::string label_of(const gather &g, std::int32_t t)
{
    if (std::size_t(t) < g.trace_labels.size() && !g.trace_labels[std::size_t(t)].empty())
        return g.trace_labels[std::size_t(t)];
    return std::to_string(g.first_trace + t);
}

// The time ticks of a data area `height` pixels high: round values from
// the first sample's time to the last's.
void time_ticks(const gather &g, int top, int height, picture_layout &l)
{
    double first = 0, per_sample = 1;  // in the axis's unit
    if (g.dt > 0) {
        const bool seconds = g.dt * g.nsamples >= 10;
        l.time_unit = seconds ? "s" : "ms";
        const double scale = seconds ? 1 : 1e3;
        first = g.delay * scale;
        per_sample = g.dt * scale;
    } else {
        l.time_unit = "sample";
    }
    const double span = per_sample * g.nsamples;
    double step = round_step(span * time_tick_spacing / height);
    if (g.dt <= 0)
        step = std::max(step, 1.0);
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    const double last = first + per_sample * (g.nsamples - 1);
    for (double k = std::ceil(first / step - 1e-9); k * step <= last + step * 1e-9; k += 1) {
        const double v = k * step + 0.0;  // no -0
        const double y = top + ((v - first) / per_sample + 0.5) * height / g.nsamples;
        l.time_ticks.push_back({v, y, number(v, decimals)});
    }
}

// The trace ticks: every trace whose label has room, else every second,
// fifth, tenth... trace from the first.
void trace_ticks(const gather &g, int left, int width, text_painter &label, picture_layout &l)
{
    int widest = 0;
    for (std::int32_t t = 0; t < g.ntraces; ++t)
        widest = std::max(widest, label.width(label_of(g, t)));
    const double band = static_cast<double>(width) / g.ntraces, room = widest + 8;
    // 1, 2, 5, 10, 20, 50...
    auto next = [](std::int64_t s) {
        std::int64_t power = 1;
        while (power * 10 <= s)
            power *= 10;
        const std::int64_t lead = s / power;
        return (lead == 1 ? 2 : lead == 2 ? 5 : 10) * power;
    };
    std::int64_t stride = 1;
    while (band * stride < room && stride < g.ntraces)
        stride = next(stride);
    for (std::int64_t t = 0; t < g.ntraces; t += stride)
        l.trace_ticks.push_back({static_cast<double>(g.first_trace + t), left + (t + 0.5) * band,
                                 label_of(g, static_cast<std::int32_t>(t))});
}

} // namespace

bool drawable(const gather &g)
{
    if (g.ntraces <= 0 || g.nsamples <= 0 || g.trace_samples.size() != std::size_t(g.ntraces) ||
        g.samples.size() < std::size_t(g.ntraces) * std::size_t(g.nsamples))
        return false;
    for (std::int32_t n : g.trace_samples)
        if (n < 0 || n > g.nsamples)
            return false;
    return true;
}

void lay_out(const gather &g, int width, int height, text_painters &text, picture_layout &l)
{
    l = picture_layout();
    l.width = width;
    l.height = height;
    if (!with_text(width, height)) {
        l.plot_width = width;
        l.plot_height = height;
        return;
    }
    const rows r(text);
    l.top = r.top;
    l.plot_height = height - r.top - 10;
    if (!drawable(g))
        return;
    time_ticks(g, l.top, l.plot_height, l);
    int widest = 0;
    for (const picture_layout::tick &t : l.time_ticks)
        widest = std::max(widest, text.label.width(t.label));
    l.left = pad + text.label.line_height() + gap + widest + 4 + tick_length;
    l.left = std::max(l.left, pad + text.label.width(g.label_kind) + gap);
    const int last = text.label.width(label_of(g, g.ntraces - 1));
    l.plot_width = width - l.left - std::max(12, last / 2 + 4);
    if (l.plot_width < 1)
        return;
    trace_ticks(g, l.left, l.plot_width, text.label, l);
}

void draw_axes(canvas &c, const gather &g, const picture_layout &l, text_painters &text)
{
    if (!with_text(l.width, l.height))
        return;
    const rows r(text);
    text.title.draw(c, pad, r.title_y, title_of(g, text.title, l.width - 2 * pad), text_ink);
    if (l.plot_width < 1 || l.plot_height < 1)
        return;
    const int x0 = l.left - 1, y0 = l.top - 1, x1 = l.left + l.plot_width, y1 = l.top + l.plot_height;
    c.fill(x0, y0, x1 + 1, y0 + 1, text_ink);
    c.fill(x0, y1, x1 + 1, y1 + 1, text_ink);
    c.fill(x0, y0, x0 + 1, y1 + 1, text_ink);
    c.fill(x1, y0, x1 + 1, y1 + 1, text_ink);
    const int half = text.label.line_height() / 2;
    for (const picture_layout::tick &t : l.time_ticks) {
        const int y = static_cast<int>(std::lround(t.pixel));
        c.fill(x0 - tick_length, y, x0, y + 1, text_ink);
        text.label.draw(c, x0 - tick_length - 4 - text.label.width(t.label), y - half, t.label, text_ink);
    }
    for (const picture_layout::tick &t : l.trace_ticks) {
        const int x = static_cast<int>(std::lround(t.pixel));
        c.fill(x, y0 - tick_length, x + 1, y0, text_ink);
        text.label.draw(c, x - text.label.width(t.label) / 2, r.label_y, t.label, text_ink);
    }
    text.label.draw(c, x0 - gap - text.label.width(g.label_kind), r.label_y, g.label_kind, axis_ink);
    const std::string axis = time_title(l);
    text.label.draw_upwards(c, pad, l.top + (l.plot_height + text.label.width(axis)) / 2, axis, axis_ink);
}

} // namespace cli
