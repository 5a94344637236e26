#include "paths.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace cli {

#if defined(_WIN32)

namespace {

std::wstring widen(const std::string &s, UINT page)
{
    if (s.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(page, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(page, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
    return w;
}

// The wide text in `page`; false when a character has no form there.
bool narrow(const std::wstring &w, UINT page, std::string *out)
{
    out->clear();
    if (w.empty())
        return true;
    BOOL lossy = FALSE;
    BOOL *flag = page == CP_UTF8 ? nullptr : &lossy;
    const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int n = WideCharToMultiByte(page, flags, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, flag);
    if (n <= 0)
        return false;
    out->assign(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(page, flags, w.data(), static_cast<int>(w.size()), &(*out)[0], n, nullptr, flag);
    return !lossy;
}

} // namespace

std::filesystem::path to_fs_path(const std::string &native) { return std::filesystem::path(widen(native, CP_ACP)); }

bool from_fs_path(const std::filesystem::path &p, std::string *native) { return narrow(p.wstring(), CP_ACP, native); }

std::string native_to_utf8(const std::string &native)
{
    std::string s;
    narrow(widen(native, CP_ACP), CP_UTF8, &s);
    return s;
}

#else

std::filesystem::path to_fs_path(const std::string &native) { return std::filesystem::path(native); }

bool from_fs_path(const std::filesystem::path &p, std::string *native)
{
    *native = p.string();
    return true;
}

std::string native_to_utf8(const std::string &native) { return native; }

#endif

bool is_folder(const std::string &native)
{
    std::error_code ec;
    return std::filesystem::is_directory(to_fs_path(native), ec);
}

} // namespace cli
