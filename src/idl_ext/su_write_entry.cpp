// The companion's SU writer entry point, for SEISIO_WRITE_SU: the routine
// has checked the data and the header words and made the headers; the
// writer shared with seisio convert (su/su_writer.h) puts them in a file.
#include "ext_call.h"
#include "idl_seisio_ext.h"

#include "common/byte_order.h"
#include "su/su_writer.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// A writer's error as the routine's message: a sentence.
void say(const std::string &error, const diag_sink *sink)
{
    std::string text = error + "; nothing written.";
    if (!text.empty() && std::islower(static_cast<unsigned char>(text[0])))
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    seisio_msg(sink, "%s\n", text.c_str());
}

} // namespace

// idl_su_write(path, LONG ntraces, LONG nsamples, FLOAT data[nsamples * ntraces],
//              BYTE headers[240 * ntraces], LONG big_endian, LONG msg size, BYTE msg)
// Writes trace i as header i (240 bytes, every word in the host's byte
// order) and column i of data, the whole file in the byte order asked for.
SEISIO_EXT_ENTRY idl_su_write(int argc, void *argv[])
{
    static const char routine[] = "idl_su_write";
    if (!ext::have_arguments(routine,
                             "file, LONG ntraces, LONG nsamples, FLOAT data, BYTE headers, LONG big_endian, "
                             "LONG size, BYTE message",
                             8, argc, argv))
        return 1;
    ext::message_buffer msg(argv[6], argv[7]);
    return ext::guarded(routine, msg.sink(), [&] {
        const char *path = ext::path_of(argv[0]);
        const std::int32_t ntraces = ext::long_of(argv[1]), nsamples = ext::long_of(argv[2]);
        if (ntraces < 1 || nsamples < 1 || nsamples > 65535) {
            seisio_msg(msg.sink(), "%s: %d traces of %d samples cannot be written.\n", routine, ntraces, nsamples);
            return 1;
        }
        const su_byte_order order = ext::long_of(argv[5]) ? su_byte_order::big : su_byte_order::little;
        const bool reverse = (order == su_byte_order::little) != host_is_little_endian();
        const auto *samples = static_cast<const float *>(argv[3]);
        const auto *headers = static_cast<const std::uint8_t *>(argv[4]);
        su_writer out(path, order);
        std::string error;
        if (!out.open(&error)) {
            say(error, msg.sink());
            return 1;
        }
        std::uint8_t h[su_header_size];
        for (std::int64_t i = 0; i < ntraces; ++i) {
            std::memcpy(h, headers + i * su_header_size, su_header_size);
            if (reverse)
                su_reverse_header(h);
            if (!out.put_trace(h, samples + i * nsamples, static_cast<std::size_t>(nsamples), 0, &error)) {
                say(error, msg.sink());
                return 1;
            }
        }
        if (!out.commit(&error)) {
            say(error, msg.sink());
            return 1;
        }
        return 0;
    });
}
