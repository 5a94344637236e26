// The text form of a header value in the lines that the GDL header tests
// compare: printable ASCII other than the quote and the backslash as it
// stands, every other byte as \xHH, the empty text as "".  make_header_cases
// writes the expected lines in it, seisio_header_facts turns seisio's JSON
// into it, and gdl_headers_dump.pro prints what GDL read in it.
#ifndef IDL_SEISIO_TESTS_GDL_HEADER_LINES_H
#define IDL_SEISIO_TESTS_GDL_HEADER_LINES_H

#include <cstdio>
#include <string>

inline std::string escape(const std::string &s)
{
    if (s.empty())
        return "\"\"";
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x21 && c <= 0x7E && c != '"' && c != '\\') {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

#endif
