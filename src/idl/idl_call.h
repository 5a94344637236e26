// The calling form of IDL's CALL_EXTERNAL, as this library sees it.
//
// IDL (and GDL) call an external routine as  int f(int argc, void *argv[]):
// argc is the number of arguments and argv[k] points at the k-th argument,
// every argument passed by reference.  A string argument points at IDL's
// string descriptor, declared here in the layout IDL uses.  A LONG argument
// points at a 32-bit signed integer, a FLOAT at a 32-bit IEEE float, and an
// array at its first element.
//
// On 32-bit Windows CALL_EXTERNAL calls routines as __stdcall unless told
// otherwise, and looks them up by their undecorated names (the build exports
// them so: see src/CMakeLists.txt).  Everywhere else there is one calling
// convention.
#ifndef IDL_SEISIO_IDL_CALL_H
#define IDL_SEISIO_IDL_CALL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// IDL's string descriptor.  Only `s` is looked at: the NUL-terminated text,
// or a null pointer for the empty string.
typedef struct {
    int32_t slen;
    uint16_t stype;
    char *s;
} IDL_STRING;

#if defined(_WIN32) && !defined(_WIN64)
#define SEISIO_CALL __stdcall
#else
#define SEISIO_CALL
#endif

#if defined(_WIN32)
#define SEISIO_EXPORT
#else
#define SEISIO_EXPORT __attribute__((visibility("default")))
#endif

// The four routines the library exports; each returns 0 for success and 1
// for failure, with the reasons written to standard error.
//   idl_read_seg2_header(path, out LONG ntraces, out LONG nsamples, out FLOAT dt)
//   idl_read_seg2_traces(path, LONG ntraces, LONG nsamples, FLOAT array)
//   idl_read_su_header  (path, out LONG ntraces, out LONG nsamples, out FLOAT dt)
//   idl_read_su_traces  (path, LONG ntraces, LONG nsamples, FLOAT array)
SEISIO_EXPORT int SEISIO_CALL idl_read_seg2_header(int argc, void *argv[]);
SEISIO_EXPORT int SEISIO_CALL idl_read_seg2_traces(int argc, void *argv[]);
SEISIO_EXPORT int SEISIO_CALL idl_read_su_header(int argc, void *argv[]);
SEISIO_EXPORT int SEISIO_CALL idl_read_su_traces(int argc, void *argv[]);

#ifdef __cplusplus
}
#endif

#endif
