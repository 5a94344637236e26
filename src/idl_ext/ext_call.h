// What every entry point of the companion library, idl_seisio_ext, shares:
// the argument vector of CALL_EXTERNAL as idl_seisio takes it (idl_call.h),
// checked before it is indexed, and where a routine's messages go.
//
// Each entry point takes a fixed number of arguments, all by reference,
// the path first as an IDL_STRING, then LONG, FLOAT and BYTE arrays that
// the IDL routine made: a routine first asks for sizes, makes its arrays,
// then calls again to fill them, and the companion never stores past the
// sizes it is given.  The result is 0 for success and 1 for failure.
//
// The last two arguments of every entry point are the routine's message
// buffer: a LONG, its size in bytes, and a BYTE array of that size.  The
// failure's text (plain lines, each ending with a newline) is copied into
// it, cut to the buffer and ended by a NUL byte, so that the routine can
// hand it on (MESSAGE=) and print it once.  A size of 0 sends the lines to
// standard error instead, as idl_seisio's four routines write them.
#ifndef IDL_SEISIO_EXT_CALL_H
#define IDL_SEISIO_EXT_CALL_H

#include "common/diag.h"
#include "idl/idl_call.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ext {

// Declares an exported entry point.
#define SEISIO_EXT_ENTRY extern "C" SEISIO_EXPORT int SEISIO_CALL

// The message buffer of a call: the failure's lines, collected as a reader
// sends them (diag_sink).
class message_buffer {
public:
    // From the last two arguments of a call that has them.
    message_buffer(const void *capacity, void *bytes)
    {
        const std::int32_t n = capacity ? *static_cast<const std::int32_t *>(capacity) : 0;
        if (n > 0 && bytes) {
            bytes_ = static_cast<char *>(bytes);
            capacity_ = static_cast<std::size_t>(n);
            bytes_[0] = '\0';
        }
        sink_ = {&message_buffer::append, this};
    }
    message_buffer(const message_buffer &) = delete;
    message_buffer &operator=(const message_buffer &) = delete;

    // Where the readers send the lines: null (standard error) without a
    // buffer.
    const diag_sink *sink() const { return bytes_ ? &sink_ : nullptr; }

private:
    static void append(void *ctx, const char *text, std::size_t length)
    {
        auto *self = static_cast<message_buffer *>(ctx);
        const std::size_t room = self->capacity_ - 1 - self->used_;
        const std::size_t n = length < room ? length : room;
        std::memcpy(self->bytes_ + self->used_, text, n);
        self->used_ += n;
        self->bytes_[self->used_] = '\0';
    }

    char *bytes_ = nullptr;
    std::size_t capacity_ = 0, used_ = 0;
    diag_sink sink_{};
};

// True when the host passed at least `need` arguments.  Otherwise a line
// (to standard error: without the arguments there is no buffer) names the
// routine and its form, and the entry point returns 1.
inline bool have_arguments(const char *routine, const char *form, int need, int argc, void *argv[])
{
    if (argc >= need && argv != nullptr)
        return true;
    seisio_msg(nullptr, "%s: needs %d arguments (%s), got %d.\n", routine, need, form, argv ? argc : 0);
    return false;
}

// The path held by an IDL_STRING argument (IDL passes the empty string as a
// null `s`).
inline const char *path_of(void *arg)
{
    const IDL_STRING *str = static_cast<const IDL_STRING *>(arg);
    return str && str->s ? str->s : "";
}

// A LONG argument's value.
inline std::int32_t long_of(const void *arg) { return *static_cast<const std::int32_t *>(arg); }

// No C++ exception may reach the host; anything unforeseen (memory the
// companion could not get) becomes a failure with a line.
template <class F> int guarded(const char *routine, const diag_sink *sink, F body)
{
    try {
        return body();
    } catch (...) {
        seisio_msg(sink, "%s: internal error.\n", routine);
        return 1;
    }
}

} // namespace ext

#endif
