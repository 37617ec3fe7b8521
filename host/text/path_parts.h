// The two parts of a path as messages and file names use them, with '/' or '\' (Windows) as
// the separator: "dist/a.dll" is the folder "dist/" and the base name "a.dll".
#ifndef TALVO_LOADER_PATH_PARTS_H
#define TALVO_LOADER_PATH_PARTS_H

#include <string>

namespace talvo {

// After the last separator; the whole path when it has none.
inline std::string BaseName(const std::string& path)
{
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Up to and including the last separator; "" when it has none, so that FolderOf(p) + name is
// `name` beside `p`.
inline std::string FolderOf(const std::string& path)
{
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

} // namespace talvo

#endif
