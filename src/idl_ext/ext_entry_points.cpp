// The companion's own entry point: the version of its calling forms, which
// the IDL routines compare with the one they were written for.
#include "ext_call.h"
#include "idl_seisio_ext.h"

namespace {
// Raised whenever an entry point's arguments change.
constexpr std::int32_t ext_interface_version = 1;
} // namespace

// idl_seisio_ext_interface(out LONG version, LONG msg size, BYTE msg)
SEISIO_EXT_ENTRY idl_seisio_ext_interface(int argc, void *argv[])
{
    static const char routine[] = "idl_seisio_ext_interface";
    if (!ext::have_arguments(routine, "LONG version, LONG size, BYTE message", 3, argc, argv))
        return 1;
    ext::message_buffer msg(argv[1], argv[2]);
    return ext::guarded(routine, msg.sink(), [&] {
        *static_cast<std::int32_t *>(argv[0]) = ext_interface_version;
        return 0;
    });
}
