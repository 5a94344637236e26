// The SU writer of every host (the seisio program's convert, the IDL
// routines' seisio_write_su through the companion library): traces back to
// back, each a 240-byte header and its samples as 32-bit floats, in one
// byte order.
//
// The file is written under a temporary name beside the file it replaces
// (path + ".seisio-<process>-<n>"), made durable (fsync) and renamed over
// it only once it is whole and SU readers would take it in its byte order,
// so that the name holds the old file or the new one, never part of one.
// A process stopped in the middle leaves its temporary file beside the
// target, which a later write does not touch.  The target is refused when
// it has no write permission bit (for every user, root too); a symbolic
// link is followed, so that the file it names is replaced and the link
// stays.  The new file has the permissions a new file gets (the umask's).
#ifndef IDL_SEISIO_SU_WRITER_H
#define IDL_SEISIO_SU_WRITER_H

#include "common/cpu_features.h"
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

// Every error the writer reports names the target (the path it was given)
// and, where the system gave one, the system's reason, as a phrase that
// the host completes ("...; nothing written").
class su_writer {
public:
    su_writer(const std::string &path, su_byte_order order);
    su_writer(const su_writer &) = delete;
    su_writer &operator=(const su_writer &) = delete;
    // Removes the temporary file unless commit() succeeded.
    ~su_writer();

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

    const std::string &temp_path() const { return temp_; }

private:
    bool flush(std::string *error);
    void close_file();

    std::string path_;    // as given, for messages
    std::string target_;  // the file replaced: path_, or the file a link names
    std::string temp_;
    su_byte_order order_;
    vector_isa isa_;
    int fd_ = -1;
    bool committed_ = false;
    std::vector<std::uint8_t> buffer_;
};

#endif
