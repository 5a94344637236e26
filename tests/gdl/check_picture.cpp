// Checks the demo's picture against the gather it shows.
//   check_picture <picture.ppm> <gather.su> <width> <height> <left> <top>
//                 <trace width> <max rows>
// The picture is the demo's PNG decoded to a binary PPM (pngtopnm); the SU
// file is the demo's gather.  Layout numbers as show_gather.pro draws:
// the image's top left corner at (left, top), each trace a band of <trace
// width> pixels, each row the mean of `step` samples, step the smallest that
// keeps the rows at most <max rows>.
//
// It checks that the picture
//   - has the expected size,
//   - is not uniform and not nearly black: many colours, a white margin,
//     and a good share of bright pixels in the image,
//   - is bright where each trace has its strongest arrival and dark where it
//     is quietest (so time runs downwards, traces run across, and the
//     amplitudes land in the right places).
// Prints one line per finding and exits 1 when any check fails.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    double luminance(int x, int y) const
    {
        const std::uint8_t *p = &rgb[3 * (std::size_t(y) * std::size_t(width) + std::size_t(x))];
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
};

bool read_token(std::FILE *f, std::string &tok)
{
    tok.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '#') {
            while ((c = std::fgetc(f)) != EOF && c != '\n') {}
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!tok.empty()) return true;
            continue;
        }
        tok.push_back(char(c));
    }
    return !tok.empty();
}

bool read_ppm(const char *path, picture &pic)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f) { std::printf("FAIL cannot open %s\n", path); return false; }
    std::string magic, w, h, maxval;
    bool ok = read_token(f, magic) && read_token(f, w) && read_token(f, h) && read_token(f, maxval);
    if (!ok || magic != "P6" || maxval != "255") {
        std::printf("FAIL %s is not a binary 8-bit PPM (P6)\n", path);
        std::fclose(f);
        return false;
    }
    pic.width = std::atoi(w.c_str());
    pic.height = std::atoi(h.c_str());
    pic.rgb.resize(3 * std::size_t(pic.width) * std::size_t(pic.height));
    ok = std::fread(pic.rgb.data(), 1, pic.rgb.size(), f) == pic.rgb.size();
    std::fclose(f);
    if (!ok) std::printf("FAIL %s ends before its %d x %d pixels\n", path, pic.width, pic.height);
    return ok;
}

// An SU file: traces of 240-byte headers (ns at bytes 114-115) and floats.
bool read_su(const char *path, int &ntr, int &ns, std::vector<float> &data)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f) { std::printf("FAIL cannot open %s\n", path); return false; }
    std::uint8_t h[240];
    ntr = 0;
    ns = 0;
    while (std::fread(h, 1, 240, f) == 240) {
        const int n = h[114] | (h[115] << 8);
        if (ntr == 0) ns = n;
        std::vector<std::uint8_t> b(4 * std::size_t(n));
        if (n != ns || std::fread(b.data(), 1, b.size(), f) != b.size()) {
            std::printf("FAIL %s: trace %d is not of %d samples\n", path, ntr + 1, ns);
            std::fclose(f);
            return false;
        }
        for (int j = 0; j < n; ++j) {
            const std::uint32_t u = std::uint32_t(b[4 * j]) | std::uint32_t(b[4 * j + 1]) << 8 |
                                    std::uint32_t(b[4 * j + 2]) << 16 | std::uint32_t(b[4 * j + 3]) << 24;
            float x;
            std::memcpy(&x, &u, 4);
            data.push_back(x);
        }
        ++ntr;
    }
    std::fclose(f);
    return ntr > 0 && ns > 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 9) {
        std::fprintf(stderr, "usage: check_picture <picture.ppm> <gather.su> <width> <height> <left> <top> "
                             "<trace width> <max rows>\n");
        return 2;
    }
    const int want_w = std::atoi(argv[3]), want_h = std::atoi(argv[4]);
    const int left = std::atoi(argv[5]), top = std::atoi(argv[6]);
    const int trace_w = std::atoi(argv[7]), max_rows = std::atoi(argv[8]);

    picture pic;
    int ntr = 0, ns = 0;
    std::vector<float> data;
    if (!read_ppm(argv[1], pic) || !read_su(argv[2], ntr, ns, data))
        return 1;
    int failures = 0;
    auto check = [&](bool ok, const std::string &what) {
        std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
        if (!ok) ++failures;
    };

    check(pic.width == want_w && pic.height == want_h,
          "size " + std::to_string(pic.width) + " x " + std::to_string(pic.height) + " (expected " +
              std::to_string(want_w) + " x " + std::to_string(want_h) + ")");
    if (pic.width != want_w || pic.height != want_h)
        return 1;

    const int step = (ns + max_rows - 1) / max_rows;
    const int rows = ns / step;
    const int image_w = ntr * trace_w;
    if (left + image_w > pic.width || top + rows > pic.height) {
        check(false, "the image of " + std::to_string(ntr) + " traces and " + std::to_string(rows) +
                         " rows fits the picture");
        return 1;
    }

    // Colours, brightness of the image area, the margin.
    std::set<std::uint32_t> colours;
    double sum = 0.0;
    long bright = 0;
    for (int y = top; y < top + rows; ++y)
        for (int x = left; x < left + image_w; ++x) {
            const std::uint8_t *p = &pic.rgb[3 * (std::size_t(y) * std::size_t(pic.width) + std::size_t(x))];
            colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
            const double l = pic.luminance(x, y);
            sum += l;
            if (l > 100.0) ++bright;
        }
    const double pixels = double(rows) * image_w;
    const double mean = sum / pixels;
    check(colours.size() >= 100, "the image has " + std::to_string(colours.size()) + " colours (100 or more)");
    char buf[160];
    std::snprintf(buf, sizeof buf, "mean brightness of the image %.1f (between 20 and 200)", mean);
    check(mean > 20.0 && mean < 200.0, buf);
    std::snprintf(buf, sizeof buf, "%.1f %% of the image is bright (5 %% or more)", 100.0 * bright / pixels);
    check(bright >= 0.05 * pixels, buf);
    check(pic.luminance(0, 0) > 250.0 && pic.luminance(pic.width - 1, pic.height - 1) > 250.0,
          "the margin is white");

    // Each trace: its rows as the picture averages them, the brightest and
    // the quietest row, and the pixels at the middle of its band there.
    int dark_peaks = 0, bright_quiet = 0;
    double peak_sum = 0.0;
    for (int i = 0; i < ntr; ++i) {
        int loud = 0, quiet = 0;
        double loud_v = -1.0, quiet_v = 1e300;
        for (int r = 0; r < rows; ++r) {
            double m = 0.0;
            for (int k = 0; k < step; ++k) m += data[std::size_t(i) * std::size_t(ns) + std::size_t(r * step + k)];
            m = std::fabs(m / step);
            if (m > loud_v) { loud_v = m; loud = r; }
            if (m < quiet_v) { quiet_v = m; quiet = r; }
        }
        const int x = left + i * trace_w + trace_w / 2;
        const double lp = pic.luminance(x, top + loud), lq = pic.luminance(x, top + quiet);
        peak_sum += lp;
        if (lp < 200.0) {
            ++dark_peaks;
            std::printf("     trace %d: strongest arrival at row %d has brightness %.0f\n", i + 1, loud, lp);
        }
        if (lq > 80.0) {
            ++bright_quiet;
            std::printf("     trace %d: quietest row %d has brightness %.0f\n", i + 1, quiet, lq);
        }
    }
    std::snprintf(buf, sizeof buf, "every trace is bright (200 or more) at its strongest arrival; mean %.0f",
                  peak_sum / ntr);
    check(dark_peaks == 0, buf);
    check(bright_quiet == 0, "every trace is dark (80 or less) where it is quietest");
    return failures ? 1 : 0;
}
