// vdfhost check-sums LIST: whether the files a published SHA256SUMS lists are the files here.
// A line is "<64 hex digits>  <path>" (a '*' instead of the second space: the same), the path
// relative to the list's folder. Every file is reported OK, FAILED, MISSING (no such name) or
// UNREADABLE (there but not readable, or a directory, FIFO or device: never opened so that it
// could block); exit status 1 when any is not OK (with --ignore-missing, which passes over only
// the missing ones, when one differs or is unreadable or none is there), 2 when the list cannot
// be read or a line is not of that form.
#include "command.h"
#include "numbers.h"
#include "open_file.h"
#include "output.h"
#include "path_parts.h"
#include "sha256.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace vdfhost {
namespace {

struct Listed {
    std::string digest, path;
    size_t line;
};

bool IsDigest(const std::string& text)
{
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// A listed path names a file in the list's folder or below it: not absolute, no drive, no "..".
bool StaysInside(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::vector<Listed> ReadList(const std::string& list)
{
#ifdef _WIN32
    std::ifstream in(talvo::Widened(list).c_str(), std::ios::binary);
#else
    std::ifstream in(list, std::ios::binary);
#endif
    if (!in)
        throw UsageError("cannot read " + Quoted(list));
    std::vector<Listed> files;
    std::string line;
    for (size_t n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::string where = Quoted(list) + " line " + std::to_string(n) + ": ";
        if (line.size() < 67 || !IsDigest(line.substr(0, 64)) || line[64] != ' ' ||
            (line[65] != ' ' && line[65] != '*'))
            throw UsageError(where + "not '<64 hex digits>  <file>': " + Quoted(line));
        Listed f{line.substr(0, 64), line.substr(66), n};
        if (!StaysInside(f.path))
            throw UsageError(where + Quoted(f.path) + " is not a file in the list's folder");
        for (char& c : f.digest)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        files.push_back(f);
    }
    if (in.bad())
        throw UsageError("cannot read " + Quoted(list));
    if (files.empty())
        throw UsageError(Quoted(list) + " lists no file");
    return files;
}

class CheckSums : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("LIST", list_, "SHA256SUMS file")->required();
        app.add_flag("--ignore-missing", ignoreMissing_,
                     "pass over listed files that are not there (the other archive's)");
    }

    int Run() override
    {
        const std::vector<Listed> files = ReadList(list_);
        const std::string folder = talvo::FolderOf(list_);
        Output out("-");
        size_t ok = 0, failed = 0, missing = 0, unreadable = 0;
        for (const Listed& f : files) {
            const FileDigest d = DigestOfFile(folder + f.path);
            if (d.state == FileDigest::Missing) {
                ++missing;
                if (!ignoreMissing_)
                    out.stream() << "MISSING  " << f.path << ": " << d.reason << "\n";
            } else if (d.state != FileDigest::Read) {
                ++unreadable;
                out.stream() << "UNREADABLE " << f.path << ": " << d.reason << "\n";
            } else if (d.digest == f.digest) {
                ++ok;
                out.stream() << "OK       " << f.path << "\n";
            } else {
                ++failed;
                out.stream() << "FAILED   " << f.path << ": sha256 " << d.digest << ", listed "
                             << f.digest << " (line " << f.line << ")\n";
            }
        }
        out.stream() << "check-sums: " << ok << " OK, " << failed << " FAILED, ";
        if (unreadable > 0)
            out.stream() << unreadable << " UNREADABLE, ";
        out.stream() << missing << (ignoreMissing_ ? " missing (passed over)" : " MISSING")
                     << " of " << files.size() << " in " << Quoted(list_) << "\n";
        out.Finish();
        const bool allThere = ignoreMissing_ ? ok > 0 : missing == 0;
        return failed == 0 && unreadable == 0 && allThere ? exitDone : exitFound;
    }

private:
    std::string list_;
    bool ignoreMissing_ = false;
};

} // namespace

extern const CommandEntry check_sumsCommand = {
    "check-sums", "whether files are those a SHA256SUMS list names",
    [] { return std::unique_ptr<Command>(new CheckSums); }};

} // namespace vdfhost
