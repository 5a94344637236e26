// The entry points of the companion library, idl_seisio_ext, as its
// exports list (exports.txt) names them: the calling form of ext_call.h,
// each returning 0 for success and 1 for failure.  Every one ends with the
// message buffer (LONG size, BYTE message).
//   idl_seisio_ext_interface(out LONG version, msg)
//   idl_su_trace_headers(path, LONG ntraces, LONG nsamples, LONG count,
//                        LONG traces, BYTE headers, out LONG big_endian, msg)
//   idl_su_read_selected(path, LONG ntraces, LONG nsamples, LONG count,
//                        LONG traces, FLOAT data, msg)
//   idl_su_write(path, LONG ntraces, LONG nsamples, FLOAT data,
//                BYTE headers, LONG big_endian, msg)
#ifndef IDL_SEISIO_EXT_H
#define IDL_SEISIO_EXT_H

#include "idl/idl_call.h"

#ifdef __cplusplus
extern "C" {
#endif

SEISIO_EXPORT int SEISIO_CALL idl_seisio_ext_interface(int argc, void *argv[]);
SEISIO_EXPORT int SEISIO_CALL idl_su_trace_headers(int argc, void *argv[]);
SEISIO_EXPORT int SEISIO_CALL idl_su_read_selected(int argc, void *argv[]);
SEISIO_EXPORT int SEISIO_CALL idl_su_write(int argc, void *argv[]);

#ifdef __cplusplus
}
#endif

#endif
