// What the printers show of a SEG-Y file beyond its trace headers: the
// textual header's lines, the binary header's fields by name, the
// revision and the sample format.
#include "printers.h"
#include "printers_internal.h"

#include "segy/segy_ebcdic.h"
#include "segy/segy_samples.h"

#include <cmath>

namespace cli {

std::vector<std::string> segy_text_header_lines(const segy_layout &l)
{
    std::vector<std::string> lines;
    for (int k = 0; k < 40; ++k) {
        std::string line(80, ' ');
        for (int i = 0; i < 80; ++i) {
            const std::uint8_t b = l.text[80 * k + i];
            line[std::size_t(i)] = static_cast<char>(l.ebcdic ? segy_ebcdic_to_latin1[b] : b);
        }
        // Trailing blanks, NULs and control characters (a writer's line end
        // or padding) go.
        std::size_t end = line.size();
        while (end > 0 && (static_cast<std::uint8_t>(line[end - 1]) <= 0x20 ||
                           (static_cast<std::uint8_t>(line[end - 1]) >= 0x7F && static_cast<std::uint8_t>(line[end - 1]) < 0xA0)))
            --end;
        line.resize(end);
        lines.push_back(std::move(line));
    }
    return lines;
}

nlohmann::ordered_json segy_binary_json(const segy_layout &l)
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const segy_binary_field &f : segy_binary_fields) {
        switch (f.type) {
        case segy_field_type::float64: {
            const double v = segy_field_double(l.binary, f.field, l.order);
            j[f.name] = std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr);
            break;
        }
        case segy_field_type::uint64:
            j[f.name] = segy_field_bits(l.binary, f.field, l.order);
            break;
        default:
            j[f.name] = segy_field_int(l.binary, f.field, l.order);
        }
    }
    return j;
}

std::string segy_revision(const segy_layout &l)
{
    return std::to_string(l.major_revision) + "." + std::to_string(l.minor_revision);
}

std::string segy_sample_format(const segy_layout &l)
{
    return std::to_string(l.format) + " (" + segy_format_name(l.format) + ")";
}

} // namespace cli
