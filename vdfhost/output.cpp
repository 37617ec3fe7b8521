#include "output.h"

#include "console.h"
#include "numbers.h"
#include "open_file.h"
#include "path_parts.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#  include <fcntl.h>
#  include <io.h>
#  include <sys/stat.h>
#  include <windows.h>
#else
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace vdfhost {

namespace {

bool IsStandardOutput(const std::string& path) { return path.empty() || path == "-"; }

// An existing device, pipe or the like is written as it is: there is nothing to replace.
bool IsSpecialFile(const std::string& path)
{
#ifdef _WIN32
    // NUL, CON, a named pipe: whatever is open and not a file on a disk.
    HANDLE h = CreateFileW(talvo::Widened(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool special = GetFileType(h) != FILE_TYPE_DISK;
    CloseHandle(h);
    return special;
#else
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
#endif
}

#ifdef _WIN32
// A new file of its own (no other run shares the name), opened for writing.
std::FILE* CreateTemporary(const std::string& path, std::string& name)
{
    const std::string stem = talvo::FolderOf(path) + "." + talvo::BaseName(path) + ".";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = stem + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount() + attempt) + ".tmp";
        const int fd = _wopen(talvo::Widened(name).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                             _S_IREAD | _S_IWRITE);
        if (fd >= 0)
            return _fdopen(fd, "wb");
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

bool Replace(const std::string& from, const std::string& to)
{
    if (MoveFileExW(talvo::Widened(from).c_str(), talvo::Widened(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    const DWORD e = GetLastError();
    errno = e == ERROR_ACCESS_DENIED ? EACCES
          : e == ERROR_PATH_NOT_FOUND || e == ERROR_FILE_NOT_FOUND ? ENOENT : EIO;
    return false;
}

// Volume serial number and file index: the file's identity on Windows.
bool Identity(const std::string& path, unsigned long long& volume, unsigned long long& index)
{
    HANDLE h = CreateFileW(talvo::Widened(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    volume = info.dwVolumeSerialNumber;
    index = static_cast<unsigned long long>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return ok && (volume != 0 || index != 0);
}
#else
// mkstemp's 0600, widened to what the umask allows a new file.
std::FILE* CreateTemporary(const std::string& path, std::string& name)
{
    name = talvo::FolderOf(path) + "." + talvo::BaseName(path) + ".XXXXXX";
    const int fd = mkstemp(&name[0]);
    if (fd < 0)
        return nullptr;
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return fdopen(fd, "wb");
}

bool Replace(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool Identity(const std::string& path, unsigned long long& device, unsigned long long& inode)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    device = static_cast<unsigned long long>(st.st_dev);
    inode = static_cast<unsigned long long>(st.st_ino);
    return true;
}
#endif

// A UTF-8 path as the file system library takes it; on Windows its narrow strings are in the
// system's code page.
std::filesystem::path FsPath(const std::string& path)
{
#ifdef _WIN32
    return std::filesystem::path(talvo::Widened(path));
#else
    return std::filesystem::path(path);
#endif
}

std::string Utf8Path(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::wstring wide = path.wstring();
    return talvo::Narrowed(wide.c_str(), static_cast<int>(wide.size()));
#else
    return path.string();
#endif
}

// A symbolic link is written through: the file it names is replaced, the link stays.
std::string ThroughLinks(const std::string& path)
{
    std::error_code e;
    if (!std::filesystem::is_symlink(FsPath(path), e))
        return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(FsPath(path), e);
    return e ? path : Utf8Path(target);
}

} // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ea, eb;
    if (!std::filesystem::exists(FsPath(a), ea) || !std::filesystem::exists(FsPath(b), eb))
        return false;
    unsigned long long da, ia, db, ib;
    if (Identity(a, da, ia) && Identity(b, db, ib))
        return da == db && ia == ib;
    const auto ca = std::filesystem::weakly_canonical(FsPath(a), ea);
    const auto cb = std::filesystem::weakly_canonical(FsPath(b), eb);
    return !ea && !eb && ca == cb;
}

Output::Buffer::int_type Output::Buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize Output::Buffer::xsputn(const char* s, std::streamsize n)
{
    if (error_ != 0)
        return 0;
    if (file_ == stdout) {
        if (!WriteText(stdout, s, static_cast<size_t>(n))) {
            error_ = errno != 0 ? errno : EIO;
            return 0;
        }
        return n;
    }
    errno = 0;
    const size_t written = std::fwrite(s, 1, static_cast<size_t>(n), file_);
    if (written != static_cast<size_t>(n))
        error_ = errno != 0 ? errno : EIO;
    return static_cast<std::streamsize>(written);
}

Output::Output(const std::string& path, const std::vector<std::string>& inputs) : path_(path)
{
    if (IsStandardOutput(path)) {
        file_ = stdout;
    } else {
        for (const std::string& input : inputs)
            if (SameFile(path, input))
                throw UsageError("will not write " + Quoted(path) + ": it is the input " +
                                 Quoted(input));
        target_ = ThroughLinks(path);
        file_ = IsSpecialFile(target_) ? talvo::OpenPath(target_, "wb")
                                       : CreateTemporary(target_, temporary_);
        if (!file_) {
            const int error = errno;
            if (!temporary_.empty())
                talvo::RemoveFile(temporary_);
            temporary_.clear();
            Fail(error);
        }
    }
    buffer_.reset(new Buffer(file_));
    stream_.rdbuf(buffer_.get());
}

Output::~Output() { Discard(); }

void Output::Discard()
{
    if (file_ && file_ != stdout)
        std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty())
        talvo::RemoveFile(temporary_);
    temporary_.clear();
}

void Output::Fail(int error)
{
    Discard();
    const std::string what = IsStandardOutput(path_) ? "standard output" : Quoted(path_);
    throw UsageError("cannot write " + what + ": " + std::strerror(error != 0 ? error : EIO));
}

void Output::Finish()
{
    errno = 0;
    if (buffer_->error() != 0)
        Fail(buffer_->error());
    if (std::fflush(file_) != 0 || std::ferror(file_))
        Fail(errno);
    if (file_ == stdout)
        return;
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0)
        Fail(errno);
    if (!temporary_.empty() && !Replace(temporary_, target_))
        Fail(errno);
    temporary_.clear();
}

} // namespace vdfhost
