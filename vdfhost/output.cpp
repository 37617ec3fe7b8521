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
#  include <signal.h>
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

// The temporary file of a run is ".NAME.PID-N.tmp" (Windows) or ".NAME.PID.XXXXXX" beside
// NAME: a leading dot hides it from a listing on Linux, and on Windows it is marked hidden. A run
// that was killed leaves it; the next run for NAME removes those whose process has ended.
std::string TemporaryStem(const std::string& path)
{
    return talvo::FolderOf(path) + "." + talvo::BaseName(path) + ".";
}

#ifdef _WIN32
unsigned long ThisProcess() { return GetCurrentProcessId(); }

bool ProcessRuns(unsigned long pid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED; // one of another user's: it runs
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return runs;
}

// After "PID": "-N.tmp".
bool IsTemporaryTail(const std::string& tail)
{
    if (tail.size() < 6 || tail[0] != '-' || tail.compare(tail.size() - 4, 4, ".tmp") != 0)
        return false;
    return tail.find_first_not_of("0123456789", 1) == tail.size() - 4;
}

// A new file of its own (no other run shares the name), opened for writing, hidden.
std::FILE* CreateTemporary(const std::string& path, std::string& name)
{
    const std::string stem = TemporaryStem(path);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = stem + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount() + attempt) + ".tmp";
        const int fd = _wopen(talvo::Widened(name).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                             _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            SetFileAttributesW(talvo::Widened(name).c_str(), FILE_ATTRIBUTE_HIDDEN);
            return _fdopen(fd, "wb");
        }
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

bool ReadOnly(const std::string& path)
{
    const DWORD a = GetFileAttributesW(talvo::Widened(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0;
}

bool Replace(const std::string& from, const std::string& to)
{
    // The file put in place is the user's: not hidden.
    SetFileAttributesW(talvo::Widened(from).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (MoveFileExW(talvo::Widened(from).c_str(), talvo::Widened(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DWORD e = GetLastError();
    if (e == ERROR_ACCESS_DENIED) {
        // A target that another program holds open refuses the move as access denied: ask it
        // directly, so that WhyNot can say so.
        HANDLE h = CreateFileW(talvo::Widened(to).c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        else if (GetLastError() == ERROR_SHARING_VIOLATION)
            e = ERROR_SHARING_VIOLATION;
        SetLastError(e);
    }
    errno = e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION ? EACCES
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
unsigned long ThisProcess() { return static_cast<unsigned long>(getpid()); }

bool ProcessRuns(unsigned long pid)
{
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// After "PID": ".XXXXXX", mkstemp's six characters.
bool IsTemporaryTail(const std::string& tail) { return tail.size() == 7 && tail[0] == '.'; }

// mkstemp's 0600, widened to what the umask allows a new file.
std::FILE* CreateTemporary(const std::string& path, std::string& name)
{
    name = TemporaryStem(path) + std::to_string(getpid()) + ".XXXXXX";
    const int fd = mkstemp(&name[0]);
    if (fd < 0)
        return nullptr;
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return fdopen(fd, "wb");
}

// No write permission for anyone, or none for this user: as root, access() allows every write.
bool ReadOnly(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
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

// Removes the temporary files a killed run for `path` left: ".NAME.PID..." of a process that
// has ended. A file whose name only looks like one, or whose process runs, stays.
void RemoveStaleTemporaries(const std::string& path)
{
    const std::string folder = talvo::FolderOf(path), prefix = "." + talvo::BaseName(path) + ".";
    std::error_code e;
    std::filesystem::directory_iterator it(FsPath(folder.empty() ? "." : folder), e), end;
    for (; !e && it != end; it.increment(e)) {
        const std::string name = Utf8Path(it->path().filename());
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const size_t digits = name.find_first_not_of("0123456789", prefix.size());
        if (digits == prefix.size() || digits == std::string::npos || digits - prefix.size() > 9 ||
            !IsTemporaryTail(name.substr(digits)))
            continue;
        const unsigned long pid = std::stoul(name.substr(prefix.size(), digits - prefix.size()));
        if (pid != ThisProcess() && !ProcessRuns(pid))
            talvo::RemoveFile(folder + name);
    }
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
        if (ReadOnly(target_))
            throw UsageError("will not write " + Quoted(path) + ": it is read-only");
        if (!IsSpecialFile(target_))
            RemoveStaleTemporaries(target_);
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
    const std::string why = talvo::WhyNot(error != 0 ? error : EIO); // before Discard's calls
    Discard();
    const std::string what = IsStandardOutput(path_) ? "standard output" : Quoted(path_);
    throw UsageError("cannot write " + what + ": " + why);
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
