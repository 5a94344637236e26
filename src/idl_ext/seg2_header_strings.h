// The header values of a SEG-2 file as SEISIO_READ_SEG2_HEADERS builds its
// structures from them: each trace's sample count and data format code,
// and the strings of the file and of each trace descriptor block, split
// into keyword and value, from one walk of the reader (seg2_walk.h).
//
// The strings come by walk: walk 0 is the file descriptor strings, walks 1
// on the trace descriptor blocks' strings, one for each block that the
// walk read (traces whose pointers hold the same offset share one walk).
// A walk gives one record per distinct keyword: the value of its last
// string and where that string stands among the walk's strings (counted
// from 0), which is all that the structures take; the records of a walk
// come in the order their keywords first stand, and the walks in the order
// of their first traces, so that the order of the records is the order in
// which keywords first appear.  The routine merges the keywords that make
// the same tag.  Keywords and values
// are kept once each, however many records name them.
#ifndef IDL_SEISIO_SEG2_HEADER_STRINGS_H
#define IDL_SEISIO_SEG2_HEADER_STRINGS_H

#include <cstdint>
#include <string>
#include <vector>

struct seg2_header_strings {
    // Not empty: the file is refused, and this says why (the routine's own
    // words, after the path); the tables below are then empty.
    std::string refusal;

    std::vector<std::int32_t> trace_walk;    // per trace: its walk (1 on)
    std::vector<std::int32_t> nsamples;      // per trace, as stored (2^31 and more negative)
    std::vector<std::int32_t> format_code;   // per trace, the signed byte
    std::int32_t nwalks = 0;                  // trace walks

    // Records, walk by walk in order, each walk's in the order its keywords
    // first stand.
    std::vector<std::int32_t> rec_walk, rec_key, rec_value, rec_last;

    std::string key_bytes, value_bytes;       // the texts one after another
    std::vector<std::int32_t> key_length, value_length;
};

// Walks the file `path`.  Returns false only when the walk could not be
// made (memory, or pieces of a chain it never heard of): a file that is
// refused is a success with `refusal` set.
bool gather_seg2_header_strings(const char *path, seg2_header_strings &out);

#endif
