/*
 * Converts paths between the system's narrow strings and std::filesystem, and orders and compares
 * file names. On Windows both directions go through wide text and the ANSI code page; on other
 * systems the bytes pass through unchanged. The folder and same-file tests take narrow paths and
 * convert them with to_fs_path first, while natural_less works on the bare characters and touches
 * no file.
 */
#include "paths.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace cli {

#if defined(_WIN32)

namespace {

// The first call, given no buffer, returns the length to allocate, and the second fills it. A text
// that cannot be converted comes back empty, as an empty one does.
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
    // For UTF-8 the system call accepts neither the lossy flag nor WC_NO_BEST_FIT_CHARS. For the
    // code page that option keeps look-alike letters from being put in silently, which would give
    // the name of another file.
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

bool natural_less(const std::string &a, const std::string &b)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    int zeros_first = 0;  // of equal numbers so far, which had fewer leading zeros
    while (i < a.size() && j < b.size()) {
        if (!digit(a[i]) || !digit(b[j])) {
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i, ++j;
            continue;
        }
        std::size_t za = i, zb = j;
        while (za < a.size() && a[za] == '0')
            ++za;
        while (zb < b.size() && b[zb] == '0')
            ++zb;
        std::size_t ea = za, eb = zb;
        while (ea < a.size() && digit(a[ea]))
            ++ea;
        while (eb < b.size() && digit(b[eb]))
            ++eb;
        // Without leading zeros the longer run is the larger number, so 10 comes after 9, and no
        // value is computed that could overflow.
        if (ea - za != eb - zb)
            return ea - za < eb - zb;
        const int c = a.compare(za, ea - za, b, zb, eb - zb);
        if (c != 0)
            return c < 0;
        // Zeros decide only when nothing later does: a1b comes before a01b, but a01b before a1c.
        if (zeros_first == 0 && za - i != zb - j)
            zeros_first = za - i < zb - j ? -1 : 1;
        i = ea, j = eb;
    }
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    return zeros_first < 0;
}

bool same_file(const std::string &a, const std::string &b)
{
    std::error_code ec;
    return std::filesystem::equivalent(to_fs_path(a), to_fs_path(b), ec) && !ec;
}

} // namespace cli
