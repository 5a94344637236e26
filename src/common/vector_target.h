// Functions compiled for an instruction set beyond the build's baseline,
// called only after cpu_vector_isa() has found it.
//
// SEISIO_VECTOR_KERNEL(isa) marks such a function, kept out of line so that
// its instructions stay inside it.  On 32-bit x86 it also realigns the stack
// on entry: a host such as IDL on 32-bit Windows may call with a stack
// aligned to 4 bytes only, while the compiler keeps vector spills on the
// stack aligned to 16.  SEISIO_VECTOR_INLINE(isa) marks a helper inlined
// into such kernels.
#ifndef IDL_SEISIO_VECTOR_TARGET_H
#define IDL_SEISIO_VECTOR_TARGET_H

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define SEISIO_VECTOR_X86 1
#if defined(__i386__)
#define SEISIO_VECTOR_KERNEL(isa) __attribute__((target(isa), force_align_arg_pointer, noinline))
#else
#define SEISIO_VECTOR_KERNEL(isa) __attribute__((target(isa), noinline))
#endif
#define SEISIO_VECTOR_INLINE(isa) __attribute__((target(isa), always_inline)) inline
#endif

#endif
