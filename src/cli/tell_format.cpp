#include "tell_format.h"

#include "common/seis_file.h"
#include "paths.h"
#include "segy/segy_reader.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace cli {

namespace {
constexpr std::uint16_t seg2_block_id = 0x3A55;
constexpr std::uint16_t seg2_reversed_id = 0x553A;

bool name_ends_in(const std::string &path, std::initializer_list<const char *> extensions)
{
    for (const char *ext : extensions) {
        const std::size_t n = std::strlen(ext);
        if (path.size() < n)
            continue;
        bool same = true;
        for (std::size_t k = 0; k < n && same; ++k) {
            const char c = path[path.size() - n + k];
            same = (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) == ext[k];
        }
        if (same)
            return true;
    }
    return false;
}

void ignore_line(void *, const char *, std::size_t) {}

// A SEG-Y file: its layout, when its headers read (the header query says
// what is wrong with them otherwise).
void take_segy(seis_file &file, file_report &r)
{
    r.kind = file_kind::segy;
    const diag_sink quiet{ignore_line, nullptr};
    r.have_segy_layout = segy_read_layout(file, &r.segy, &quiet);
    r.order = r.have_segy_layout ? r.segy.order : su_byte_order::big;
}
} // namespace

bool parse_named_format(const std::string &word, named_format *format)
{
    if (word == "seg2")
        *format = named_format::seg2;
    else if (word == "su")
        *format = named_format::su;
    else if (word == "segy")
        *format = named_format::segy;
    else
        return false;
    return true;
}

bool su_by_name(const std::string &path) { return name_ends_in(path, {".su", ".sgy", ".segy"}); }

bool segy_by_name(const std::string &path) { return name_ends_in(path, {".sgy", ".segy"}); }

void tell_format(const std::string &path, named_format format, file_report &r)
{
    seis_file file;
    errno = 0;
    if (!file.open(path.c_str())) {
        const int e = errno;
        r.kind = file_kind::unreadable;
        if (is_folder(path))
            r.error = "a folder, not a file";
        else
            r.error = std::string("cannot open it: ") + (e ? std::strerror(e) : "unknown error");
        return;
    }
    r.size = file.size();
    std::uint8_t first[su_header_size];
    const std::uint64_t got = file.read_at(0, first, sizeof first);
    r.error.clear();
    if (format == named_format::segy) {
        take_segy(file, r);
        return;
    }
    if (format != named_format::su && got >= 2) {
        const std::uint16_t id = static_cast<std::uint16_t>(first[0] | (first[1] << 8));
        if (id == seg2_block_id || id == seg2_reversed_id) {
            r.kind = id == seg2_block_id ? file_kind::seg2 : file_kind::seg2_reversed;
            r.order = id == seg2_block_id ? su_byte_order::little : su_byte_order::big;
            return;
        }
    }
    if (format == named_format::seg2) {
        // The SEG-2 walk says what is wrong with it.
        r.kind = file_kind::seg2;
        r.order = su_byte_order::little;
        return;
    }
    if (format == named_format::none && segy_by_name(path) && segy_by_content(file)) {
        take_segy(file, r);
        return;
    }
    const su_layout layout = su_file_layout(file, got == sizeof first ? first : nullptr);
    r.order = layout.order;
    if (layout.described || format == named_format::su || su_by_name(path)) {
        r.kind = file_kind::su;
        return;
    }
    if (segy_by_content(file)) {
        take_segy(file, r);
        return;
    }
    r.kind = file_kind::not_seismic;
    r.error = not_seismic_text;
}

bool skipped_in_folder(const file_report &r) { return r.kind == file_kind::not_seismic; }

} // namespace cli
