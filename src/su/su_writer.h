// The SU writer of every host (the seisio program's convert, the IDL
// routines' seisio_write_su through the companion library): traces back to
// back, each a 240-byte header and its samples as 32-bit floats, in one
// byte order.  The file is written whole (common/whole_file.h: a temporary
// file beside the target, fsync, rename; read-only targets refused,
// symbolic links followed), and only when SU readers, which tell the byte
// order from the first headers, would read it in the order it was written
// in.
#ifndef IDL_SEISIO_SU_WRITER_H
#define IDL_SEISIO_SU_WRITER_H

#include "common/cpu_features.h"
#include "common/whole_file.h"
#include "su_walk.h"

#include <cstdint>
#include <string>
#include <vector>

// Stores v into the 2 or 4 bytes at p in `order`.
void su_store16(std::uint8_t *p, std::uint16_t v, su_byte_order order);
void su_store32(std::uint8_t *p, std::uint32_t v, su_byte_order order);

// Reverses the byte order of every word of a 240-byte header in place
// (each by its width: ns and dt as 2 bytes, d1 as 4, ...).
void su_reverse_header(std::uint8_t *header);

// Every error it reports names the target as given and, where the system
// gave one, the system's reason ("cannot write <path>: <reason>", "<path>
// is read-only"), for the host to complete ("...; nothing written").
class su_writer {
public:
    su_writer(const std::string &path, su_byte_order order);
    su_writer(const su_writer &) = delete;
    su_writer &operator=(const su_writer &) = delete;
    // Destroyed before commit() succeeded, it removes the temporary file.

    // Checks the target and creates the temporary file.
    bool open(std::string *error);

    // One trace: its header in the output's byte order, `count` samples in
    // the host's, then `pad` zero samples.
    bool put_trace(const std::uint8_t *header, const float *samples, std::size_t count, std::size_t pad,
                   std::string *error);

    // Writes what is buffered, makes the file durable and closes it, checks
    // that SU readers tell its byte order from its first headers, and
    // renames it over the target.
    bool commit(std::string *error);

    const std::string &temp_path() const { return file_.temp_path(); }

private:
    bool flush(std::string *error);

    whole_file file_;
    su_byte_order order_;
    vector_isa isa_;
    std::vector<std::uint8_t> buffer_;
};

#endif
