// Files named by UTF-8 paths, on every platform. Windows takes a path's characters only in
// UTF-16 (the narrow calls read it in the system's code page), so a path is converted there.
#ifndef TALVO_LOADER_OPEN_FILE_H
#define TALVO_LOADER_OPEN_FILE_H

#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#  include <windows.h>
#endif

namespace talvo {

#ifdef _WIN32
// The UTF-16 form of UTF-8 text; a byte that is no UTF-8 becomes U+FFFD, so that no path is
// cut short.
inline std::wstring Widened(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

// The UTF-8 form of UTF-16 text.
inline std::string Narrowed(const wchar_t* wide, int length)
{
    if (length == 0)
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, &text[0], n, nullptr, nullptr);
    return text;
}
#endif

// fopen(path, mode) with the path read as UTF-8; `mode` is ASCII ("rb", "wb").
inline std::FILE* OpenPath(const std::string& path, const char* mode)
{
#ifdef _WIN32
    return _wfopen(Widened(path).c_str(), Widened(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// Why a file could not be opened or replaced, asked right after the call that failed with
// `error` (errno): the system's reason, or on Windows, where another program holds the file open
// without sharing it (a table open in Excel), that and what to do.
inline std::string WhyNot(int error)
{
#ifdef _WIN32
    const DWORD e = GetLastError();
    if (e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION)
        return "another program holds it open (Excel?): close it there, then run again";
#endif
    return std::strerror(error);
}

// std::remove with the path read as UTF-8.
inline int RemoveFile(const std::string& path)
{
#ifdef _WIN32
    return _wremove(Widened(path).c_str());
#else
    return std::remove(path.c_str());
#endif
}

} // namespace talvo

#endif
