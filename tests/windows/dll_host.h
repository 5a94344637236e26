// What the Windows DLL tests share: checks counted and printed, and a call
// made as IDL's CALL_EXTERNAL makes it on this platform (found by its
// undecorated name, called as
//   int __stdcall f(int argc, void *argv[])   on 32-bit Windows,
//   int f(int argc, void *argv[])             on 64-bit Windows,
// the stack pointer measured around each 32-bit call), with standard error
// captured.  Each test program is one source file that includes this.
#ifndef IDL_SEISIO_TESTS_WINDOWS_DLL_HOST_H
#define IDL_SEISIO_TESTS_WINDOWS_DLL_HOST_H

#include "idl/idl_call.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- checks

int passed = 0, failed = 0, skipped = 0;

void check(bool ok, const std::string &what)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what.c_str());
        std::fflush(stdout);
    }
}

template <class A, class B> void check_eq(const A &got, const B &want, const std::string &what)
{
    check(got == want, what);
}

void skip(const std::string &what)
{
    ++skipped;
    std::printf("SKIPPED: %s\n", what.c_str());
    std::fflush(stdout);
}

std::string quoted(const std::string &s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out + "\"";
}

// ---------------------------------------------------------------- calling

// The host's view of a routine: the convention CALL_EXTERNAL uses by default
// on this platform, declared here rather than taken from the library's own
// header, so that a mismatch between the two shows.
#if defined(_WIN64)
using external_routine = int (*)(int, void **);
#else
using external_routine = int(__stdcall *)(int, void **);

// int seisio_call_measured(routine, argc, argv, int *esp_delta), cdecl:
// pushes argv and argc, calls the routine and stores into *esp_delta the
// stack pointer after the call minus the stack pointer before the pushes,
// which is 0 when the routine popped its arguments (stdcall) and -8 when it
// left them (cdecl).  The stack pointer is restored either way, so a wrong
// routine cannot crash the test.
extern "C" int seisio_call_measured(void *routine, int argc, void **argv, int *esp_delta);
asm(R"(
    .text
    .globl _seisio_call_measured
    .def _seisio_call_measured; .scl 2; .type 32; .endef
_seisio_call_measured:
    pushl %ebp
    movl  %esp, %ebp
    pushl %ebx
    pushl %esi
    movl  %esp, %esi
    pushl 16(%ebp)
    pushl 12(%ebp)
    call  *8(%ebp)
    movl  %esp, %ecx
    subl  %esi, %ecx
    movl  %esi, %esp
    movl  20(%ebp), %edx
    movl  %ecx, (%edx)
    popl  %esi
    popl  %ebx
    popl  %ebp
    ret
)");

// int seisio_call_offset(routine, argc, argv, offset), cdecl: calls the
// routine with the stack pointer `offset` bytes below a 16-byte boundary
// before the arguments are pushed, as a host that keeps the stack aligned to
// 4 bytes only (IDL on 32-bit Windows may) can call it.  The stack pointer
// is restored from a saved copy afterwards.
extern "C" int seisio_call_offset(void *routine, int argc, void **argv, int offset);
asm(R"(
    .text
    .globl _seisio_call_offset
    .def _seisio_call_offset; .scl 2; .type 32; .endef
_seisio_call_offset:
    pushl %ebp
    movl  %esp, %ebp
    pushl %esi
    movl  %esp, %esi
    andl  $-16, %esp
    subl  20(%ebp), %esp
    pushl 16(%ebp)
    pushl 12(%ebp)
    call  *8(%ebp)
    movl  %esi, %esp
    popl  %esi
    popl  %ebp
    ret
)");

// Two routines of known convention, to show that the thunk tells them apart.
extern "C" __attribute__((noinline)) int __cdecl probe_cdecl(int argc, void **argv)
{
    return argc + (argv ? 10 : 20);
}
extern "C" __attribute__((noinline)) int __stdcall probe_stdcall(int argc, void **argv)
{
    return argc + (argv ? 30 : 40);
}
#endif

// Standard error of the process, redirected to a file for one call.  The
// DLL writes through msvcrt's stderr, the same stream as this program's.
class stderr_capture {
public:
    explicit stderr_capture(const std::string &file) : file_(file)
    {
        std::fflush(stderr);
        saved_ = _dup(2);
        const int fd = _open(file.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            _dup2(fd, 2);
            _close(fd);
        }
    }
    // Restores stderr and returns what was written, with the text mode's
    // CR LF line ends read back as LF.
    std::string finish()
    {
        std::fflush(stderr);
        _dup2(saved_, 2);
        _close(saved_);
        std::string text;
        if (std::FILE *f = std::fopen(file_.c_str(), "rb")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
            std::fclose(f);
        }
        std::remove(file_.c_str());
        std::string out;
        for (std::size_t k = 0; k < text.size(); ++k)
            if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) out += text[k];
        return out;
    }

private:
    std::string file_;
    int saved_ = -1;
};

std::string scratch_dir;

struct outcome {
    int rc = -1;
    int esp_delta = 0;
    std::string err;
};

// One call as CALL_EXTERNAL makes it, with standard error captured.
outcome call(FARPROC routine, int argc, void **argv)
{
    outcome o;
    stderr_capture cap(scratch_dir + "stderr.txt");
#if defined(_WIN64)
    o.rc = reinterpret_cast<external_routine>(reinterpret_cast<void *>(routine))(argc, argv);
#else
    o.rc = seisio_call_measured(reinterpret_cast<void *>(routine), argc, argv, &o.esp_delta);
#endif
    o.err = cap.finish();
    return o;
}

// ---------------------------------------------------------------- files

IDL_STRING idl_string(std::string &text)
{
    IDL_STRING s;
    s.slen = static_cast<std::int32_t>(text.size());
    s.stype = 0;
    s.s = text.empty() ? nullptr : &text[0];
    return s;
}

bool write_file(const std::string &path, const std::vector<std::uint8_t> &b)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

void check_balanced(const outcome &o, const std::string &what)
{
    check_eq(o.esp_delta, 0, what + ": stack pointer unchanged across the call (got " +
                                 std::to_string(o.esp_delta) + ")");
}

} // namespace

#endif
